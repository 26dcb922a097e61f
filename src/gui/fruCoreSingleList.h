#pragma once
// A one-column list whose rows the user puts in order: move up and down, sort A to Z or Z to A
// (the rows keep the sorted order, the list keeps no sort marker), or drag a row to its place.

#include "ucxGUIUtils.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmCoreSingleList : public QWidget {
  Q_OBJECT
 public:
  // Asked for the font each row's text is painted with.
  using TFontCallback = TTreeListCellDelegate::TFontCallback;

  explicit TfrmCoreSingleList(QWidget* parent = nullptr);
  ~TfrmCoreSingleList() override;

  // The images rows show by index (not owned; null for none).
  void SetImages(const QList<QIcon>* images);
  void SetColumnCaption(const QString& text);
  // Appends a row; an image index outside the images shows none.
  void AddItem(const QString& text, int imageIndex);
  int Count() const;
  void GetItemText(int index, QString& text) const;
  void SetSortActionsVisible(bool visible);
  bool SortActionsVisible() const;
  void SetFontCallback(TFontCallback callback);

  // Enables the actions for the focused row: up above the first row, down above the last, sorting
  // while visible with at least two rows.
  void ActionListUpdate();

  QTreeWidget* Items() const { return tlItems; }
  QAction* MoveItemUpAction() const { return aMoveItemUp; }
  QAction* MoveItemDownAction() const { return aMoveItemDown; }
  QAction* AscendingSortAction() const { return aAscendingSort; }
  QAction* DescendingSortAction() const { return aDescendingSort; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveItemUp();
  void MoveItemDown();
  void Sort(Qt::SortOrder order);
  int FocusedIndex() const;
  void FocusRow(QTreeWidgetItem* item);

  QWidget* paButtons;
  QToolButton* buUp;
  QToolButton* buDown;
  QToolButton* buAscendingSort;
  QToolButton* buDescendingSort;
  QTreeWidget* tlItems;
  TTreeListCellDelegate* FDelegate;
  QAction* aMoveItemUp;
  QAction* aMoveItemDown;
  QAction* aAscendingSort;
  QAction* aDescendingSort;
  const QList<QIcon>* FImages = nullptr;
  bool FSortActionsVisible = true;
};
