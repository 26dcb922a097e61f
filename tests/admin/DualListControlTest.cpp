// The dual list control offscreen: items moved right and back return to their place, the hooks may
// rename or drop an item, the buttons are laid out as asked, and the keyboard moves items.

#include "../gui/GuiTestSupport.h"
#include "VGLabel.h"
#include "vgDualList.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Reads column 0 of the top-level items from top to bottom, so a comparison checks the order as
// well as the texts. An empty list gives an empty result.
QStringList Texts(QTreeWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(0);
  return texts;
}

// Each item can be recognised by three values built from its number: item3 has the text "item3",
// the data 103 and the key 3. Tests use the data and key to prove that the same item crossed over,
// even when its text was changed on the way.
struct FiveItems {
  TExtraDualList list;
  FiveItems() {
    list.resize(300, 200);
    for (int i = 0; i < 5; ++i) list.AddAvailable(QStringLiteral("item%1").arg(i), -1, quintptr(100 + i), i);
  }
  // Selects the left items with these texts alone.
  void SelectLeft(const QStringList& texts) {
    // The old selection is cleared first, because items still selected from an earlier step would
    // be moved along with the new ones. A text that is not in the list is passed over without an
    // error, so a misspelt one shows up only in the test's later comparison.
    QTreeWidget* left = list.GetLeftList();
    left->clearSelection();
    for (int i = 0; i < left->topLevelItemCount(); ++i)
      if (texts.contains(left->topLevelItem(i)->text(0))) left->topLevelItem(i)->setSelected(true);
  }
  void SelectRight(const QStringList& texts) {
    QTreeWidget* right = list.GetRightList();
    right->clearSelection();
    for (int i = 0; i < right->topLevelItemCount(); ++i)
      if (texts.contains(right->topLevelItem(i)->text(0))) right->topLevelItem(i)->setSelected(true);
  }
};

TEST(DualListControl, ItemsMovedThereAndBackReturnToTheirPlace) {
  FiveItems f;
  int changes = 0;
  f.list.OnChange = [&](QObject*) { ++changes; };
  // Three clicks with one item each, picked out of key order, so the right list must show the
  // order of picking (3, 0, 2) and OnChange must fire once per click.
  for (const char* text : {"item3", "item0", "item2"}) {
    f.SelectLeft({text});
    f.list.GetButton(btAddSelected)->click();
  }
  EXPECT_EQ(Texts(f.list.GetRightList()), QStringList({"item3", "item0", "item2"}));
  EXPECT_EQ(Texts(f.list.GetLeftList()), QStringList({"item1", "item4"}));
  // Data and key travel with the item: the first picked is item3 with 100 + 3, the second is item0
  // with key 0.
  EXPECT_EQ(f.list.GetSelectedData(0), quintptr(103));
  EXPECT_EQ(f.list.GetSelectedKey(1), 0);
  EXPECT_EQ(changes, 3);

  // One back: it goes before the first available item with a greater key.
  f.SelectRight({"item2"});
  f.list.GetButton(btRemoveSelected)->click();
  EXPECT_EQ(Texts(f.list.GetLeftList()), QStringList({"item1", "item2", "item4"}));
  // The item now at the removed one's place (the last) is focused and selected.
  EXPECT_EQ(f.list.GetRightList()->currentItem()->text(0), "item0");

  // The right list still holds item3 and then item0, the reverse of their key order. Each is
  // placed by its key, so the left list ends as 0 to 4 whatever the order on the right.
  f.list.GetButton(btRemoveAll)->click();
  EXPECT_EQ(Texts(f.list.GetLeftList()), QStringList({"item0", "item1", "item2", "item3", "item4"}));
  EXPECT_EQ(f.list.GetSelectedCount(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.list.GetAvailableKey(i), i);

  f.list.GetButton(btAddAll)->click();
  EXPECT_EQ(Texts(f.list.GetRightList()), QStringList({"item0", "item1", "item2", "item3", "item4"}));
  EXPECT_EQ(f.list.GetAvailableCount(), 0);
  EXPECT_EQ(f.list.GetRightList()->currentItem()->text(0), "item0");
}

TEST(DualListControl, HooksRenameAndDropItems) {
  FiveItems f;
  // The hook gets the text by reference, and what it leaves there is the text of the item on the
  // right.
  f.list.OnAddItem = [](QObject*, QString& item) { item = item.toUpper(); };
  int removed = 0;
  // The comparison uses "ITEM1" because the item was already renamed by OnAddItem when it went
  // right. Setting addToLeft to false takes the item off the right list without putting it back on
  // the left.
  f.list.OnRemoveItem = [](QObject*, QString& item, bool& addToLeft) { addToLeft = item != "ITEM1"; };
  f.list.OnItemRemoved = [&](QObject*) { ++removed; };
  f.SelectLeft({"item1", "item2"});
  // With false only the two selected items move; the call with true below empties the right list.
  f.list.MoveToSelected(false);
  EXPECT_EQ(Texts(f.list.GetRightList()), QStringList({"ITEM1", "ITEM2"}));
  // The focus moves to the left item now where the last moved one was.
  EXPECT_EQ(f.list.GetLeftList()->currentItem()->text(0), "item3");
  f.list.MoveToAvailable(true);
  // OnItemRemoved counts both items, the dropped one too, although only ITEM2 arrives on the left.
  EXPECT_EQ(removed, 2);
  // ITEM2 keeps its new text and still lands between item0 and item3, since its key 2 decides the
  // place and not its text.
  EXPECT_EQ(Texts(f.list.GetLeftList()), QStringList({"item0", "ITEM2", "item3", "item4"}));
  EXPECT_EQ(f.list.GetSelectedCount(), 0);
}

TEST(DualListControl, ButtonsCaptionsAndKeys) {
  FiveItems f;
  f.list.SetVisibleBtns({btAddSelected, btRemoveSelected});
  f.list.SetCenterAlign(true);
  QPushButton* add = f.list.GetButton(btAddSelected);
  QPushButton* remove = f.list.GetButton(btRemoveSelected);
  // The list has not been shown yet, so isVisible() would be false for every button. isVisibleTo()
  // tells whether the button itself was hidden.
  EXPECT_FALSE(f.list.GetButton(btAddAll)->isVisibleTo(&f.list));
  EXPECT_FALSE(f.list.GetButton(btRemoveAll)->isVisibleTo(&f.list));
  // Of the 300 pixels, 23 go to the button column and 4 to the gap on each side of it. The
  // remaining 269 are halved by integer division to 134, so the right list starts at 165 and ends
  // one pixel short of the edge.
  const int listWidth = (300 - 23 - 8) / 2;
  EXPECT_EQ(f.list.GetLeftList()->geometry(), QRect(0, 0, listWidth, 200));
  // When centred, only the visible buttons count, each with 33 pixels (23 plus a gap of 10): (200
  // - 66) / 2 puts the first at 67 and the second at 100.
  EXPECT_EQ(add->geometry(), QRect(listWidth + 4, (200 - 2 * 33) / 2, 23, 23));
  EXPECT_EQ(remove->geometry().top(), add->geometry().top() + 33);
  EXPECT_EQ(f.list.GetRightList()->geometry(), QRect(listWidth + 4 + 23 + 4, 0, listWidth, 200));
  // Not centred: the gaps 2, 30 and 2 between the buttons, hidden ones counted.
  f.list.SetCenterAlign(false);
  // The hidden first button still takes its 23 pixels, so this one starts at 25 and the next at 46
  // + 32 = 78.
  EXPECT_EQ(add->geometry().top(), 23 + 2);
  EXPECT_EQ(remove->geometry().top(), 2 * 23 + 2 + 30);

  f.list.SetLeftCaption("Available");
  f.list.SetRightCaption("Selected");
  f.list.SetShowItemCount(true);
  // The count is added to the caption and has to follow each move, as the two checks after the
  // click show.
  EXPECT_EQ(f.list.GetLeftList()->headerItem()->text(0), "Available (5)");
  f.list.GetButton(btAddAll)->click();
  EXPECT_EQ(f.list.GetLeftList()->headerItem()->text(0), "Available (0)");
  EXPECT_EQ(f.list.GetRightList()->headerItem()->text(0), "Selected (5)");
  f.list.SetVisibleBtns({btAddAll, btAddSelected, btRemoveSelected, btRemoveAll});
  f.list.SetCenterAlign(true);
  f.list.show();
  f.list.GetRightList()->topLevelItem(1)->setSelected(true);
  EXPECT_TRUE(SaveGrab(&f.list, "ExtraDualList"));
  f.list.SetBtnOptions(boText);
  EXPECT_EQ(f.list.GetButton(btRemoveAll)->text(), "Remove all");
  // A list shorter than the number of buttons is accepted: the second caption goes to
  // btAddSelected, while btRemoveSelected keeps its default text.
  f.list.SetButtonCaptions({"A", "B"});
  EXPECT_EQ(f.list.GetButton(btAddSelected)->text(), "B");
  EXPECT_EQ(f.list.GetButton(btRemoveSelected)->text(), "Remove selected");

  // Ctrl+Alt+Up/Down move the focused item; Space moves the selection across.
  QTreeWidget* right = f.list.GetRightList();
  f.list.show();
  right->setCurrentItem(right->topLevelItem(2));
  QTest::keyClick(right, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Texts(right), QStringList({"item0", "item2", "item1", "item3", "item4"}));
  // The moved item must stay current and selected, because the two Down presses that follow act on
  // it again and carry it from index 1 to index 3.
  EXPECT_EQ(right->currentItem()->text(0), "item2");
  EXPECT_TRUE(right->currentItem()->isSelected());
  QTest::keyClick(right, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyClick(right, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Texts(right), QStringList({"item0", "item1", "item3", "item2", "item4"}));
  f.SelectRight({"item3"});
  QTest::keyClick(right, Qt::Key_Space);
  EXPECT_EQ(Texts(f.list.GetLeftList()), QStringList({"item3"}));
}

TEST(DualListControl, DropsMoveAcrossAndReorderOnlyWhenAllowed) {
  FiveItems f;
  QTreeWidget* left = f.list.GetLeftList();
  QTreeWidget* right = f.list.GetRightList();
  f.SelectLeft({"item1", "item3"});
  // The target is empty here, as it is for the last drop of this test, so these checks show which
  // items cross and not where -1 would put them among others.
  f.list.DropItems(left, right, -1);
  EXPECT_EQ(Texts(right), QStringList({"item1", "item3"}));
  f.list.GetButton(btAddAll)->click();
  EXPECT_EQ(Texts(right), QStringList({"item1", "item3", "item0", "item2", "item4"}));
  f.SelectRight({"item2", "item4"});
  // Source and target are the same list, which makes this a reorder. It is refused until
  // SetAllowReorder(true), and the refusal must keep the selection, because the next drop relies
  // on it.
  f.list.DropItems(right, right, 0);
  EXPECT_EQ(Texts(right), QStringList({"item1", "item3", "item0", "item2", "item4"}));
  f.list.SetAllowReorder(true);
  // Both items go to the front together and keep their order relative to each other.
  f.list.DropItems(right, right, 0);
  EXPECT_EQ(Texts(right), QStringList({"item2", "item4", "item1", "item3", "item0"}));
  f.SelectRight({"item1"});
  f.list.DropItems(right, left, -1);
  EXPECT_EQ(Texts(left), QStringList({"item1"}));
}

}  // namespace

namespace {

TEST(Labels, AnEndEllipsisCutsWhatDoesNotFitAndTheIconFrameShowsItsParts) {
  TVGLabel label;
  label.setText("A rather long caption that cannot fit");
  label.resize(80, 20);
  EXPECT_EQ(label.DisplayedText(), label.text());
  label.SetEndEllipsis(true);
  const QString shown = label.DisplayedText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  // The limit covers the ellipsis as well, so the whole shown text has to fit into the 80 pixels.
  EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), 80);
  // The cut follows the current width and leaves text() alone, so a wider label shows the full
  // caption again.
  label.resize(1000, 20);
  EXPECT_EQ(label.DisplayedText(), label.text());

  std::unique_ptr<TfrmLabelWithIcon> frame(CreateFrame<TfrmLabelWithIcon>());
  frame->SetCaption("Running script.sql");
  QPixmap red(16, 16);
  red.fill(Qt::red);
  frame->SetIcon({QIcon(red)}, 0);
  EXPECT_EQ(frame->laLabel->text(), "Running script.sql");
  EXPECT_TRUE(frame->laLabel->font().bold());
  EXPECT_EQ(frame->imLabel->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
  // The caption is never cut at the bottom.
  EXPECT_GE(frame->height(), frame->laLabel->geometry().bottom() + 1);
  // The index lies outside the empty icon list; the frame must then clear the red icon it showed
  // before.
  frame->SetIcon({}, 3);
  EXPECT_TRUE(frame->imLabel->pixmap().isNull());
}

}  // namespace
