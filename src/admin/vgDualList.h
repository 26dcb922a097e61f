#pragma once
// A control of two lists side by side, "available" on the left and "selected" on the right, with
// four move buttons between them (add all, add selected, remove selected, remove all). Every item
// carries a position key, as a rule its index in the caller's full list, and a data value; items
// moved back go in ascending key order to their place among the available ones, so "Remove all"
// restores the left list to key order. Double click or Space moves the selection across,
// Ctrl+Alt+Up/Down move the focused selected item, and items may be dragged from one list to the
// other (and inside the right one when AllowReorder is on).
//
//   TExtraDualList* list = new TExtraDualList(parent);
//   for (int i = 0; i < names.size(); ++i) list->AddAvailable(names[i], imageIndex, 0, i);
//   ... the user moves items ...
//   for (int i = 0; i < list->GetSelectedCount(); ++i) use(list->GetSelectedText(i));
//
// GUI thread only.

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

enum TdlBtnOption { boText, boGlyph };
enum TdlVisibleBtn { btAddAll = 0, btAddSelected = 1, btRemoveSelected = 2, btRemoveAll = 3 };
using TdlVisibleBtns = QList<TdlVisibleBtn>;

class TExtraDualList : public QWidget {
  Q_OBJECT
 public:
  explicit TExtraDualList(QWidget* owner = nullptr);
  ~TExtraDualList() override;

  // Append an item inside the list's update bracket; the key is a non-negative position.
  QTreeWidgetItem* AddAvailable(const QString& text, int imageIndex, quintptr data, int key);
  QTreeWidgetItem* AddSelected(const QString& text, int imageIndex, quintptr data, int key);
  quintptr GetSelectedData(int index) const;
  QString GetSelectedText(int index) const;
  int GetSelectedKey(int index) const;
  int GetSelectedCount() const;
  int GetAvailableCount() const;
  QString GetAvailableText(int index) const;
  int GetAvailableKey(int index) const;
  void Clear();
  void BeginUpdate();
  void EndUpdate();

  // Every item (all) or the selected ones of one list to the other.
  void MoveToSelected(bool all);
  void MoveToAvailable(bool all);
  // The focused item of the right list one place up (-1) or down (+1).
  void MoveFocusedSelected(int delta);
  // A drop of the source list's selection onto the target list, before the item at the row (-1:
  // the end; only used for a reorder inside the right list).
  void DropItems(QTreeWidget* source, QTreeWidget* target, int row);

  void SetCenterAlign(bool value);
  bool GetCenterAlign() const { return FCenterAlign; }
  void SetBtnOptions(TdlBtnOption value);
  TdlBtnOption GetBtnOptions() const { return FBtnOptions; }
  void SetVisibleBtns(const TdlVisibleBtns& value);
  TdlVisibleBtns GetVisibleBtns() const { return FVisibleBtns; }
  void SetLeftCaption(const QString& value);
  QString GetLeftCaption() const { return FLeftCaption; }
  void SetRightCaption(const QString& value);
  QString GetRightCaption() const { return FRightCaption; }
  void SetBtnsWidth(int value);
  int GetBtnsWidth() const;
  void SetButtonCaptions(const QStringList& value);
  QStringList GetButtonCaptions() const { return FButtonCaptions; }
  void SetShowItemCount(bool value);
  bool GetShowItemCount() const { return FShowItemCount; }
  // The images of both lists (not owned); null removes them.
  void SetImages(const QList<QIcon>* images);
  void SetAllowReorder(bool value) { FAllowReorder = value; }
  bool GetAllowReorder() const { return FAllowReorder; }
  void SetCustomDraw(bool value);
  bool GetCustomDraw() const { return FCustomDraw; }

  QTreeWidget* GetLeftList() const { return FLeft; }
  QTreeWidget* GetRightList() const { return FRight; }
  QPushButton* GetButton(int index) const { return FButtons[index]; }
  // The header caption of the list: the caption, with " (count)" when item counts are shown.
  QString GetListCaption(bool left) const;

  // Before an item moves right: may change its text.
  std::function<void(QObject* sender, QString& item)> OnAddItem;
  // Before an item moves left: may change its text; addToLeft false drops it.
  std::function<void(QObject* sender, QString& item, bool& addToLeft)> OnRemoveItem;
  std::function<void(QObject* sender)> OnItemAdded;
  std::function<void(QObject* sender)> OnItemRemoved;
  // After every add, move and clear.
  std::function<void(QObject* sender)> OnChange;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget* MakeList(const QString& name);
  QTreeWidgetItem* NewItem(const QString& text, int imageIndex, quintptr data, int key);
  void ButtonClick(int tag);
  void UpdateCaptions();
  void UpdateButtons();
  void Relayout();
  void Changed();

  QTreeWidget* FLeft;
  QTreeWidget* FRight;
  QPushButton* FButtons[4];
  QStringList FButtonCaptions;
  QString FLeftCaption;
  QString FRightCaption;
  TdlVisibleBtns FVisibleBtns{btAddAll, btAddSelected, btRemoveSelected, btRemoveAll};
  TdlBtnOption FBtnOptions = boGlyph;
  const QList<QIcon>* FImages = nullptr;
  int FUpdateCount = 0;
  bool FCenterAlign = false;
  bool FShowItemCount = false;
  bool FAllowReorder = false;
  bool FCustomDraw = true;
};
