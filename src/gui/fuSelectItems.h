#pragma once
// A dialog that lists names with a check box each; the user ticks the ones to take. OK stays
// disabled while nothing is ticked unless an empty selection is allowed.

#include "fuOKDialog.h"

#include <QIcon>
#include <QList>
#include <QStringList>

class QPushButton;
class QTreeWidget;

class TfmSelectItems : public TfmOKDialog {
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
  // The caption given.
  void GetFormCaption(QString& caption) override;
  // After the base handling, OK is enabled when an empty selection is allowed or a row is ticked.
  void BaseActionsUpdate(QAction* action) override;

  QTreeWidget* Items() const { return tlItems; }
  QPushButton* OkButton() const;

 private:
  void UpdateOkButton();

  QTreeWidget* tlItems;
  QString FCaption;
  bool FAllowEmpty;
};
