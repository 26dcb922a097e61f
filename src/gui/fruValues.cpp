/*
 * Edits a comma-separated text as a list with one value to a row. The setters for the text, the
 * quoting and the pictures only store what they get, so they have to be called before LoadValues,
 * which splits the text into rows; GetValuesText joins the rows again and leaves the stored text
 * alone. The focused row is copied into the value editor, and a change of focus or of the editor's
 * text ends in EditorTextChanged, which decides whether Add and Replace may be used. Up, Down and
 * dragging all reorder through MoveByDrop.
 */
#include "fruValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <limits>

// Without quoting an empty text still gives one empty part, so a caller that takes it for "no
// values" must test for it first, as LoadValues does. With quoting, one pass keeps a flag for
// being inside quotes: 'a,b','it''s' gives a,b and it's. A quote left open takes the rest of the
// text into the last part.
QStringList SplitValuesText(const QString& text, bool quoteValues, QChar quoteChar) {
  if (!quoteValues) return text.split(u',');
  // A comma inside a quoted value belongs to the value.
  QStringList result;
  QString part;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == quoteChar) {
      // Inside quotes a pair of quote characters stands for one, and the second is skipped. The
      // pair counts only while quoted is set: otherwise the '' of an empty value would be read as
      // a quote character.
      if (quoted && i + 1 < text.size() && text.at(i + 1) == quoteChar) {
        part += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == u',' && !quoted) {
      result << part;
      part.clear();
    } else {
      part += c;
    }
  }
  // The last part has no comma after it, so it is added here, even when it is empty: "a," gives
  // two parts.
  result << part;
  return result;
}

// Each value is taken as a copy because replace changes it in place. The inner quote characters
// are doubled before the outer ones are put around the value, so the outer ones stay single: it's
// becomes 'it''s'.
QString JoinValuesText(const QStringList& values, bool quoteValues, QChar quoteChar) {
  if (!quoteValues) return values.join(u',');
  QStringList quoted;
  const QString doubled = QString(2, quoteChar);
  for (QString value : values) quoted << quoteChar + value.replace(quoteChar, doubled) + quoteChar;
  return quoted.join(u',');
}

// --- TValuesTreeWidget

TValuesTreeWidget::TValuesTreeWidget(QWidget* parent) : QTreeWidget(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDropIndicatorShown(true);
}

void TValuesTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TValuesTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
  // A place with no item under it is refused, since MoveByDrop needs a target to tell the new
  // position.
  if (event->source() == this && itemAt(event->position().toPoint()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TValuesTreeWidget::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  MoveByDrop(currentItem(), itemAt(event->position().toPoint()));
  // The list moved the item itself: the view must not move it again.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

void TValuesTreeWidget::MoveByDrop(QTreeWidgetItem* item, QTreeWidgetItem* target) {
  if (!item || !target || item == target || item->parent() != target->parent()) return;
  const int from = indexOfTopLevelItem(item);
  const int to = indexOfTopLevelItem(target);
  // Only top-level items have an index here; a nested one gives -1 and is left where it is.
  if (from < 0 || to < 0) return;
  // With A, B, C, D, moving A (0) onto C (2) leaves B, C, D and inserts at 2, giving B, C, A, D.
  // Moving D (3) onto B (1) gives A, D, B, C.
  takeTopLevelItem(from);
  // Upwards the item goes before the target, which keeps its index; downwards after it, the
  // target having moved up by one when the item was taken out: the same index either way.
  insertTopLevelItem(to, item);
  // Taking the current item out makes the view choose another one, so the moved item is made
  // current again before OnMoved lets the owner read its new index.
  setCurrentItem(item);
  if (OnMoved) OnMoved();
}

// --- TfrmValues

TfrmValues::TfrmValues(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmValues"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tlValues = new TValuesTreeWidget(this);
  tlValues->setObjectName(QStringLiteral("tlValues"));
  tlValues->setColumnCount(1);
  tlValues->setRootIsDecorated(false);
  tlValues->setHeaderLabels({QStringLiteral("Values")});
  tlValues->header()->setStretchLastSection(true);
  tlValues->OnMoved = [this] { FocusedNodeChanged(); };
  // These handlers use the buttons and the editor, which do not exist yet; that holds because the
  // list stays empty until the constructor has made them.
  connect(tlValues, &QTreeWidget::currentItemChanged, this, [this] { FocusedNodeChanged(); });
  layout->addWidget(tlValues, 0, 0);

  auto* buttons = new QWidget(this);
  auto* buttonsLayout = new QVBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  const auto addButton = [&](const char* name, const char* caption, void (TfrmValues::*handler)()) {
    auto* button = new QPushButton(QLatin1String(caption), buttons);
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    buttonsLayout->addWidget(button);
    return button;
  };
  buAdd = addButton("buAdd", "&Add", &TfrmValues::buAddClick);
  buReplace = addButton("buReplace", "&Replace", &TfrmValues::buReplaceClick);
  buRemove = addButton("buRemove", "Re&move", &TfrmValues::buRemoveClick);
  buttonsLayout->addSpacing(12);
  buUp = addButton("buUp", "&Up", &TfrmValues::buUpClick);
  buDown = addButton("buDown", "&Down", &TfrmValues::buDownClick);
  buttonsLayout->addStretch();
  layout->addWidget(buttons, 0, 1);

  auto* valueRow = new QWidget(this);
  auto* valueLayout = new QVBoxLayout(valueRow);
  valueLayout->setContentsMargins(0, 0, 0, 0);
  laValue = new QLabel(QStringLiteral("Value:"), valueRow);
  laValue->setObjectName(QStringLiteral("laValue"));
  valueLayout->addWidget(laValue);
  pnlValuesControl = new QWidget(valueRow);
  pnlValuesControl->setObjectName(QStringLiteral("pnlValuesControl"));
  auto* editorLayout = new QHBoxLayout(pnlValuesControl);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  valueLayout->addWidget(pnlValuesControl);
  layout->addWidget(valueRow, 1, 0);
  layout->setRowStretch(0, 1);
  // This comes after the buttons and the label, as it ends in EditorTextChanged, which sets Add
  // and Replace, and makes the editor the label's buddy.
  CreateValueEditor();
  FocusedNodeChanged();
}

TfrmValues::~TfrmValues() = default;

void TfrmValues::SetColumnCaption(const QString& caption) {
  tlValues->setHeaderLabels({caption});
}

void TfrmValues::SetLabelCaption(const QString& caption) {
  laValue->setText(caption);
}

void TfrmValues::SetDropDownItems(const QString& items) {
  // An empty text means no items; split alone would give one blank item.
  FDropDownItems = items.isEmpty() ? QStringList() : items.split(u',');
  // With another kind of editor the items only wait in FDropDownItems until CreateValueEditor
  // makes a drop-down list.
  if (auto* combo = qobject_cast<QComboBox*>(FValueEditor)) {
    combo->clear();
    combo->addItems(FDropDownItems);
  }
}

// A new kind discards the old editor with the text in it, and the new one starts at its own
// default. The same kind again keeps the editor and its text.
void TfrmValues::SetEditKind(int kind) {
  if (kind == FEditKind) return;
  FEditKind = kind;
  CreateValueEditor();
}

void TfrmValues::CreateValueEditor() {
  // From here until the new editor is stored below, FValueEditor points at a deleted widget. So
  // each editor gets its range, format or items before its signal is connected: a signal during
  // that setup would make EditorTextChanged read the old pointer.
  delete FValueEditor;
  QWidget* editor = nullptr;
  switch (FEditKind) {
    case 0:
    case 1: {
      auto* spin = new QSpinBox(pnlValuesControl);
      // A spin box starts with the range 0 to 99, which would cut larger and negative values.
      spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      connect(spin, &QSpinBox::textChanged, this, [this] { EditorTextChanged(); });
      editor = spin;
      break;
    }
    case 2:
    case 4: {
      auto* date = new QDateEdit(pnlValuesControl);
      date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
      date->setCalendarPopup(true);
      connect(date, &QDateEdit::dateChanged, this, [this] { EditorTextChanged(); });
      editor = date;
      break;
    }
    case 3: {
      auto* time = new QTimeEdit(pnlValuesControl);
      time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
      connect(time, &QTimeEdit::timeChanged, this, [this] { EditorTextChanged(); });
      editor = time;
      break;
    }
    case 6: {
      auto* combo = new QComboBox(pnlValuesControl);
      combo->addItems(FDropDownItems);
      connect(combo, &QComboBox::currentTextChanged, this, [this] { EditorTextChanged(); });
      editor = combo;
      break;
    }
    default: {
      auto* line = new QLineEdit(pnlValuesControl);
      connect(line, &QLineEdit::textChanged, this, [this] { EditorTextChanged(); });
      editor = line;
      break;
    }
  }
  editor->setObjectName(QStringLiteral("edValue"));
  pnlValuesControl->layout()->addWidget(editor);
  FValueEditor = editor;
  laValue->setBuddy(editor);
  EditorTextChanged();
}

// Dates and times are written in the same fixed formats that SetEditorText parses, so a text taken
// from a row compares equal to that row again.
QString TfrmValues::GetEditorText() const {
  if (auto* spin = qobject_cast<QSpinBox*>(FValueEditor)) return spin->cleanText();
  if (auto* time = qobject_cast<QTimeEdit*>(FValueEditor))
    return time->time().toString(QStringLiteral("HH:mm:ss"));
  if (auto* date = qobject_cast<QDateEdit*>(FValueEditor))
    return date->date().toString(QStringLiteral("yyyy-MM-dd"));
  if (auto* combo = qobject_cast<QComboBox*>(FValueEditor)) return combo->currentText();
  if (auto* line = qobject_cast<QLineEdit*>(FValueEditor)) return line->text();
  return QString();
}

// A text that does not fit the editor is not reported: a spin editor takes 0, a date or time
// editor keeps its value, and a drop-down list ends with nothing chosen.
void TfrmValues::SetEditorText(const QString& text) {
  if (auto* spin = qobject_cast<QSpinBox*>(FValueEditor)) {
    spin->setValue(text.toInt());
  } else if (auto* time = qobject_cast<QTimeEdit*>(FValueEditor)) {
    time->setTime(QTime::fromString(text, QStringLiteral("HH:mm:ss")));
  } else if (auto* date = qobject_cast<QDateEdit*>(FValueEditor)) {
    date->setDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
  } else if (auto* combo = qobject_cast<QComboBox*>(FValueEditor)) {
    combo->setCurrentIndex(combo->findText(text));
  } else if (auto* line = qobject_cast<QLineEdit*>(FValueEditor)) {
    line->setText(text);
  }
  // An editor that already held this value sends no signal, so the buttons are brought up to date
  // directly.
  EditorTextChanged();
}

// Add needs a text that no row has, compared exactly and with case. Replace needs a focused row
// and compares only with that row's text.
void TfrmValues::EditorTextChanged() {
  const QString text = GetEditorText();
  const bool enabled = tlValues->isEnabled();
  bool present = false;
  for (int i = 0; i < tlValues->topLevelItemCount(); ++i)
    if (tlValues->topLevelItem(i)->text(0) == text) present = true;
  buAdd->setEnabled(enabled && !text.isEmpty() && !present);
  QTreeWidgetItem* focused = tlValues->currentItem();
  buReplace->setEnabled(enabled && focused && !text.isEmpty() && text != focused->text(0));
}

void TfrmValues::FocusedNodeChanged() {
  // The editor takes the focused value, then the buttons follow.
  if (QTreeWidgetItem* focused = tlValues->currentItem()) SetEditorText(focused->text(0));
  UpdateButtons();
}

void TfrmValues::UpdateButtons() {
  const bool enabled = tlValues->isEnabled();
  QTreeWidgetItem* focused = tlValues->currentItem();
  buRemove->setEnabled(enabled && focused);
  // Without a focused row the index is -1. With three rows, index 0 turns Up off and index 2 turns
  // Down off.
  const int index = focused ? tlValues->indexOfTopLevelItem(focused) : -1;
  buUp->setEnabled(focused && index > 0);
  buDown->setEnabled(focused && index < tlValues->topLevelItemCount() - 1);
  EditorTextChanged();
}

QTreeWidgetItem* TfrmValues::AddNode(const QString& text) {
  auto* item = new QTreeWidgetItem(tlValues, {text});
  // Without the drop flag a dragged value cannot become a child of another, so the list stays flat
  // as the joining code expects.
  item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
  if (FImages && FImageIndex >= 0 && FImageIndex < FImages->size())
    item->setIcon(0, FImages->at(FImageIndex));
  return item;
}

void TfrmValues::LoadValues() {
  tlValues->clear();
  if (!FValueText.isEmpty())
    for (const QString& value : SplitValuesText(FValueText, FQuoteValues, FQuoteChar)) AddNode(value);
  FocusedNodeChanged();
}

void TfrmValues::GetValuesText(QString& text) const {
  QStringList values;
  for (int i = 0; i < tlValues->topLevelItemCount(); ++i) values << tlValues->topLevelItem(i)->text(0);
  text = JoinValuesText(values, FQuoteValues, FQuoteChar);
}

void TfrmValues::buAddClick() {
  const QString text = GetEditorText();
  if (text.isEmpty()) return;
  // Making the new row current copies its text into the editor, so the editor is emptied only
  // after that.
  QTreeWidgetItem* item = AddNode(text);
  tlValues->setCurrentItem(item);
  tlValues->scrollToItem(item);
  // The editor is ready for the next value.
  SetEditorText(QString());
  UpdateButtons();
}

void TfrmValues::buReplaceClick() {
  if (QTreeWidgetItem* focused = tlValues->currentItem()) focused->setText(0, GetEditorText());
  // Changing a row's text does not change the current item, so no signal comes and the buttons are
  // updated here.
  EditorTextChanged();
}

void TfrmValues::buRemoveClick() {
  QTreeWidgetItem* focused = tlValues->currentItem();
  if (!focused) return;
  // Deleting the item takes it out of the list. The view may then make a neighbour current, which
  // fills the editor, so clearing comes after it.
  delete focused;
  SetEditorText(QString());
  UpdateButtons();
}

void TfrmValues::buUpClick() {
  QTreeWidgetItem* focused = tlValues->currentItem();
  const int index = focused ? tlValues->indexOfTopLevelItem(focused) : -1;
  if (index <= 0) return;
  // A move upwards puts the item before its target, so the row above is the target for one step;
  // Down uses the row below in the same way.
  tlValues->MoveByDrop(focused, tlValues->topLevelItem(index - 1));
}

void TfrmValues::buDownClick() {
  QTreeWidgetItem* focused = tlValues->currentItem();
  const int index = focused ? tlValues->indexOfTopLevelItem(focused) : -1;
  if (index < 0 || index + 1 >= tlValues->topLevelItemCount()) return;
  tlValues->MoveByDrop(focused, tlValues->topLevelItem(index + 1));
}
