#pragma once
// Cell editors of the data grid in the program's own conventions: a check combo box whose value
// may be a delimited list of item texts, a popup editor whose popup control keeps the size it had
// in the popup and runs no modal loop, and a date editor for values stored as Unix times. GUI
// thread only.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QStandardItemModel;
class QToolButton;

// A combo box of checkable items. Its value is either a check-state value (bit i set: item i
// checked) or a text listing item texts separated by the delimiter.
class TcxVGCheckComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TcxVGCheckComboBox(QWidget* parent = nullptr);

  void SetItems(const QStringList& items);
  QStringList GetItems() const;
  void SetDelimiter(const QString& delimiter) {
    FDelimiter = delimiter.isEmpty() ? QStringLiteral(",") : delimiter;
  }
  const QString& GetDelimiter() const { return FDelimiter; }

  // The check state of each item for the value: the check-state reading first; when it checks
  // nothing and the value's text is neither empty nor "0", the value is read as a delimited list
  // (double-quoted parts stay together) and an item is checked when its text is in it, compared
  // without regard to case.
  static std::vector<bool> CalculateCheckStates(const QStringList& items, const QString& delimiter,
                                                const QVariant& value);

  void SetEditValue(const QVariant& value);
  // The checked items' texts joined by the delimiter (quoted where they hold it).
  QString GetEditValue() const;
  std::vector<bool> GetCheckStates() const;
  void SetChecked(int index, bool checked);

 private:
  void UpdateText();
  QStandardItemModel* FModel;
  QString FDelimiter = QStringLiteral(",");
};

// An edit with a button that opens a popup holding a control supplied by the owner. The popup is
// not modal; when it closes, the control goes back to its former parent and position and keeps
// the size it had in the popup.
class TcxVGPopupEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TcxVGPopupEdit(QWidget* parent = nullptr);
  ~TcxVGPopupEdit() override;

  void SetPopupControl(QWidget* control) { FPopupControl = control; }
  QWidget* GetPopupControl() const { return FPopupControl; }
  // Asks OnGetPopupControl for the control (when set) and shows it in the popup.
  void Popup();
  void ClosePopup();
  bool IsPopupVisible() const;
  QWidget* GetPopupWindow() const { return FPopupWindow; }
  QLineEdit* GetEdit() const { return FEdit; }

  std::function<void(TcxVGPopupEdit*, QWidget*& control)> OnGetPopupControl;
  std::function<void(TcxVGPopupEdit*)> OnCloseUp;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RestoreControl();

  QLineEdit* FEdit;
  QToolButton* FButton;
  QPointer<QWidget> FPopupControl;
  QPointer<QWidget> FPopupWindow;
  QPointer<QWidget> FFormerParent;
  QRect FFormerGeometry;
};

// A date-time editor whose value may be a Unix time (seconds since 1970 UTC, shown as local time).
class TcxUnixDateEdit : public QDateTimeEdit {
  Q_OBJECT
 public:
  explicit TcxUnixDateEdit(QWidget* parent = nullptr);

  // A 64-bit integer (any value, 0 included), or a text whose 64-bit integer reading is not 0.
  static bool IsUnixValue(const QVariant& value);
  // A Unix value as its local date-time in the editor's format; any other value as a date-time.
  static QString DisplayText(const QVariant& value);
  // A text holding a non-zero 64-bit integer is that Unix time; any other text a date-time.
  static QVariant TextToValue(const QString& text);

  void SetEditValue(const QVariant& value);
  QVariant GetEditValue() const { return FEditValue; }
  // The date-time of the value (a Unix value converted).
  QDateTime GetDate() const;
  // A null date clears the editor; any other date is stored as its Unix time.
  void SetDate(const QDateTime& date);

 private:
  QVariant FEditValue;
};
