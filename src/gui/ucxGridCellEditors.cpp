/*
 * Turns cell values into editor state and back for three grid cell editors. The check combo box
 * keeps its state in its item model: a value is decoded into check states, a changed item rebuilds
 * the read-only text, and the value read back is built the same way. The popup editor lends a
 * control to a temporary window, whose hide event hands it back whether code or a click outside
 * closed it. The date editor keeps the raw value beside the date shown, so a value that is no date
 * is not lost by displaying it.
 */
#include "ucxGridCellEditors.h"

#include "StringProcs.h"
#include "uDateTimeUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Display and parsing share this format, so a date written by DisplayText can be read back by
// TextToValue.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

// --- Check combo box

TcxVGCheckComboBox::TcxVGCheckComboBox(QWidget* parent)
    : QComboBox(parent), FModel(new QStandardItemModel(this)) {
  setModel(FModel);
  setEditable(true);
  lineEdit()->setReadOnly(true);
  connect(FModel, &QStandardItemModel::itemChanged, this, [this] { UpdateText(); });
}

void TcxVGCheckComboBox::SetItems(const QStringList& items) {
  FModel->clear();
  for (const QString& text : items) {
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    FModel->appendRow(item);
  }
  // A combo box makes the first row added to an empty model current and shows its text; this puts
  // the still empty list of checked items in its place.
  UpdateText();
}

QStringList TcxVGCheckComboBox::GetItems() const {
  QStringList items;
  for (int i = 0; i < FModel->rowCount(); ++i) items << FModel->item(i)->text();
  return items;
}

std::vector<bool> TcxVGCheckComboBox::CalculateCheckStates(const QStringList& items, const QString& delimiter,
                                                           const QVariant& value) {
  std::vector<bool> states(size_t(items.size()), false);
  // The check-state reading: an integer whose bits are the items.
  bool isNumber = false;
  const qulonglong bits = value.toString().trimmed().toULongLong(&isNumber);
  bool any = false;
  // The value 5 (binary 101) checks items 0 and 2. The limit of 64 keeps the shift within the
  // width of the number.
  if (isNumber) {
    for (qsizetype i = 0; i < items.size() && i < 64; ++i) {
      states[size_t(i)] = (bits >> i) & 1U;
      any = any || states[size_t(i)];
    }
  }
  const QString text = value.toString();
  // A number whose bits miss the items goes on to the list reading: with three items, 8 sets only
  // bit 3, so "8" is then looked up as an item text.
  if (any || text.isEmpty() || text == QStringLiteral("0")) return states;
  QStringList listed;
  SplitQuotedText(listed, text, delimiter.isEmpty() ? QChar(u',') : delimiter.at(0));
  for (qsizetype i = 0; i < items.size(); ++i)
    states[size_t(i)] = listed.contains(items[i], Qt::CaseInsensitive);
  return states;
}

void TcxVGCheckComboBox::SetEditValue(const QVariant& value) {
  const std::vector<bool> states = CalculateCheckStates(GetItems(), FDelimiter, value);
  for (size_t i = 0; i < states.size(); ++i)
    FModel->item(int(i))->setData(states[i] ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  // Setting a state an item already has emits no itemChanged, so the text is refreshed here in any
  // case.
  UpdateText();
}

std::vector<bool> TcxVGCheckComboBox::GetCheckStates() const {
  std::vector<bool> states;
  for (int i = 0; i < FModel->rowCount(); ++i)
    states.push_back(FModel->item(i)->data(Qt::CheckStateRole).toInt() == Qt::Checked);
  return states;
}

// The index must be that of an existing item. The edit text follows through itemChanged.
void TcxVGCheckComboBox::SetChecked(int index, bool checked) {
  FModel->item(index)->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

QString TcxVGCheckComboBox::GetEditValue() const {
  QStringList parts;
  const std::vector<bool> states = GetCheckStates();
  for (size_t i = 0; i < states.size(); ++i) {
    if (!states[i]) continue;
    QString text = FModel->item(int(i))->text();
    // Quoting keeps such a text one part when the list is split again: with a comma as delimiter,
    // a,b is written as "a,b", and inner quotes are doubled. SetDelimiter keeps the delimiter from
    // being empty, so at(0) is valid.
    if (text.contains(FDelimiter.at(0)) || text.contains(u'"'))
      text = u'"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    parts << text;
  }
  return parts.join(FDelimiter);
}

void TcxVGCheckComboBox::UpdateText() {
  lineEdit()->setText(GetEditValue());
}

// --- Popup editor

TcxVGPopupEdit::TcxVGPopupEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FEdit = new QLineEdit(this);
  FButton = new QToolButton(this);
  FButton->setText(QStringLiteral("..."));
  layout->addWidget(FEdit);
  layout->addWidget(FButton);
  setFocusProxy(FEdit);
  connect(FButton, &QToolButton::clicked, this, [this] { IsPopupVisible() ? ClosePopup() : Popup(); });
}

TcxVGPopupEdit::~TcxVGPopupEdit() {
  // Must come before the delete, which would destroy the control as a child of the window.
  RestoreControl();
  delete FPopupWindow;
}

void TcxVGPopupEdit::Popup() {
  QWidget* control = FPopupControl;
  // The handler is asked at each opening; if it supplies nothing, the control already set stays in
  // use.
  if (OnGetPopupControl) {
    QWidget* asked = nullptr;
    OnGetPopupControl(this, asked);
    if (asked) control = asked;
  }
  FPopupControl = control;
  if (!control || IsPopupVisible()) return;
  FFormerParent = control->parentWidget();
  FFormerGeometry = control->geometry();
  // A plain tool window: showing it starts no nested event loop.
  auto* window = new QWidget(this, Qt::Popup);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(1, 1, 1, 1);
  // Taken before the layout manages the control. The window adds the one-pixel margins around it,
  // so a 200 x 100 control gets a 202 x 102 window.
  const QSize size = control->size();
  control->setParent(window);
  layout->addWidget(control);
  // Changing the parent hides a widget, so it has to be shown again.
  control->show();
  window->resize(size.grownBy(QMargins(1, 1, 1, 1)));
  window->move(mapToGlobal(QPoint(0, height())));
  window->installEventFilter(this);
  FPopupWindow = window;
  window->show();
}

bool TcxVGPopupEdit::IsPopupVisible() const {
  return FPopupWindow && FPopupWindow->isVisible();
}

void TcxVGPopupEdit::ClosePopup() {
  if (FPopupWindow) FPopupWindow->hide();
}

bool TcxVGPopupEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FPopupWindow && event->type() == QEvent::Hide) {
    // The order matters: RestoreControl needs the window pointer and must take the control out
    // before the window is destroyed. Deletion is deferred because the window is still handling
    // this event. The pointer is cleared before OnCloseUp, so the handler finds the popup closed.
    RestoreControl();
    FPopupWindow->deleteLater();
    FPopupWindow = nullptr;
    if (OnCloseUp) OnCloseUp(this);
  }
  return QWidget::eventFilter(watched, event);
}

void TcxVGPopupEdit::RestoreControl() {
  // Acts only while the control still sits in the popup window, so a repeated call does nothing.
  if (!FPopupControl || !FPopupWindow || FPopupControl->parentWidget() != FPopupWindow) return;
  // Back where it was, but with the size the user gave it in the popup.
  const QSize size = FPopupControl->size();
  FPopupControl->setParent(FFormerParent);
  FPopupControl->setGeometry(QRect(FFormerGeometry.topLeft(), size));
  // Without a former parent the control would appear as a window of its own, so it stays hidden.
  if (FFormerParent) FPopupControl->show();
}

// --- Unix date editor

TcxUnixDateEdit::TcxUnixDateEdit(QWidget* parent) : QDateTimeEdit(parent) {
  setDisplayFormat(kDateTimeFormat);
  setCalendarPopup(true);
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
    if (IsUnixValue(FEditValue) || FEditValue.isNull()) FEditValue = LocalToUnixTime(value);
  });
}

bool TcxUnixDateEdit::IsUnixValue(const QVariant& value) {
  // A 32-bit integer is not taken as a Unix time, and neither is the text "0".
  switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    case QMetaType::QString: {
      bool ok = false;
      const qint64 number = value.toString().trimmed().toLongLong(&ok);
      return ok && number != 0;
    }
    default:
      return false;
  }
}

QString TcxUnixDateEdit::DisplayText(const QVariant& value) {
  if (value.isNull()) return QString();
  if (IsUnixValue(value)) return UnixTimeToLocal(value.toLongLong()).toString(kDateTimeFormat);
  const QDateTime dateTime = value.toDateTime();
  return dateTime.isValid() ? dateTime.toString(kDateTimeFormat) : value.toString();
}

QVariant TcxUnixDateEdit::TextToValue(const QString& text) {
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  // The number is tried first, so "2024" means 2024 seconds after the epoch, not a year.
  if (ok && number != 0) return QVariant(number);
  const QDateTime dateTime = QDateTime::fromString(text.trimmed(), kDateTimeFormat);
  return dateTime.isValid() ? QVariant(dateTime) : QVariant();
}

void TcxUnixDateEdit::SetEditValue(const QVariant& value) {
  FEditValue = IsUnixValue(value) ? QVariant(value.toLongLong()) : value;
  const QDateTime dateTime = GetDate();
  // Without the blocker, setDateTime would run the dateTimeChanged handler and overwrite the value
  // just stored; an empty value would turn into the Unix time of the minimum date.
  QSignalBlocker block(this);
  if (dateTime.isValid())
    setDateTime(dateTime);
  else
    setDateTime(minimumDateTime());
}

QDateTime TcxUnixDateEdit::GetDate() const {
  if (IsUnixValue(FEditValue)) return UnixTimeToLocal(FEditValue.toLongLong());
  return FEditValue.toDateTime();
}

void TcxUnixDateEdit::SetDate(const QDateTime& date) {
  if (date.isNull() || !date.isValid()) {
    SetEditValue(QVariant());
    return;
  }
  SetEditValue(QVariant(LocalToUnixTime(date)));
}
