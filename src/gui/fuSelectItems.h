#pragma once
// A dialog that lists names with a check box each; the user ticks the ones to take. OK stays
// disabled while nothing is ticked unless an empty selection is allowed.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QStringList>

class QPushButton;
class QTreeWidget;

class TfmSelectItems : public QDialog {
  Q_OBJECT
 public:
  // One row per item, in order, with the image at imageIndex and ticked when selectedItems holds the
  // item (compared ignoring case). The captions name the two columns; caption is the window's.
  TfmSelectItems(QWidget* owner, bool allowEmpty, const QString& selectedCaption, const QString& nameCaption,
                 int imageIndex, const QList<QIcon>* images, const QStringList& items,
                 const QStringList& selectedItems, const QString& caption);
  ~TfmSelectItems() override;

  // The names of the ticked rows, in row order; the list is cleared first.
  void GetSelectedItems(QStringList& list) const;
  bool HasSelection() const;
  QString GetFormCaption() const { return FCaption; }
  // OK is enabled when an empty selection is allowed or a row is ticked.
  void BaseActionsUpdate();

  QTreeWidget* Items() const { return tlItems; }
  QPushButton* OkButton() const { return FOkButton; }

 private:
  QTreeWidget* tlItems;
  QPushButton* FOkButton;
  QString FCaption;
  bool FAllowEmpty;
};
