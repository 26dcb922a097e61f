#pragma once
// A small editor of a list of values kept as one comma-separated text: the values in a list (one
// text column), an editor for one value below it (a spin editor, a date or time editor, a
// drop-down list of fixed items or a line editor, by the edit kind) and the buttons that add,
// replace, remove and move values. The values can be quoted in the text (each in the quote
// character, inner quote characters doubled). Values also move by dragging them inside the list.
//
// GUI thread only.
#include "fruBase.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>

class QLabel;
class QPushButton;

// The value list: drops move a value before the value it lands on when it moves upwards, after it
// when it moves downwards; only the list's own values are accepted.
class TValuesTreeWidget : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TValuesTreeWidget(QWidget* parent);
  // Moves the item as a drop on the target does (nothing on itself or on no item).
  void MoveByDrop(QTreeWidgetItem* item, QTreeWidgetItem* target);
  std::function<void()> OnMoved;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TfrmValues : public TfrmBase {
  Q_OBJECT
 public:
  // Edit kinds: 0 and 1 spin editor, 2 and 4 date editor, 3 time editor, 6 drop-down list of the
  // fixed items, anything else a text editor.
  static constexpr int kTextEditKind = 5;

  explicit TfrmValues(QWidget* owner);
  ~TfrmValues() override;

  void SetColumnCaption(const QString& caption);
  void SetLabelCaption(const QString& caption);
  // One item per comma-separated value.
  void SetDropDownItems(const QString& items);
  void SetEditKind(int kind);
  int GetEditKind() const { return FEditKind; }
  void SetValueText(const QString& text) { FValueText = text; }
  void SetQuoteValues(bool value) { FQuoteValues = value; }
  void SetQuoteChar(QChar value) { FQuoteChar = value; }
  void SetImageIndex(int index) { FImageIndex = index; }
  // The pictures of the image index (not owned); none by default.
  void SetImages(const QList<QIcon>* images) { FImages = images; }

  // The list from the value text.
  void LoadValues();
  // The list's values joined by "," (each quoted with quoting on).
  void GetValuesText(QString& text) const;

  // The value editor's text, as a value of the list reads.
  QString GetEditorText() const;
  void SetEditorText(const QString& text);
  QWidget* GetValueEditor() const { return FValueEditor; }
  TValuesTreeWidget* GetList() const { return tlValues; }

  void buAddClick();
  void buReplaceClick();
  void buRemoveClick();
  void buUpClick();
  void buDownClick();

  QPushButton* buAdd;
  QPushButton* buReplace;
  QPushButton* buRemove;
  QPushButton* buUp;
  QPushButton* buDown;

 private:
  void CreateValueEditor();
  void EditorTextChanged();
  void FocusedNodeChanged();
  void UpdateButtons();
  QTreeWidgetItem* AddNode(const QString& text);

  TValuesTreeWidget* tlValues;
  QLabel* laValue;
  QWidget* pnlValuesControl;
  QWidget* FValueEditor = nullptr;
  QStringList FDropDownItems;
  int FEditKind = kTextEditKind;
  bool FQuoteValues = false;
  QString FValueText;
  int FImageIndex = -1;
  QChar FQuoteChar = u'\'';
  const QList<QIcon>* FImages = nullptr;
};

// Splits the text at every ","; with quoting, each part loses its enclosing quote characters and
// doubled quote characters inside become single.
QStringList SplitValuesText(const QString& text, bool quoteValues, QChar quoteChar);
// The values joined by ","; with quoting, each in quote characters with inner ones doubled.
QString JoinValuesText(const QStringList& values, bool quoteValues, QChar quoteChar);
