// The selection, ordering and password dialogs, built and driven as a user would.
#include "GuiTestSupport.h"
#include "PromptService.h"
#include "VGReordering.h"
#include "fruCoreSingleList.h"
#include "fuEnterPasswordDialog.h"
#include "fuReorderItems.h"
#include "fuSelectItems.h"
#include "uCoreObject.h"
#include "uException.h"
#include "uItems.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reads the names from top to bottom through the list's own accessor, so a test compares the order
// that callers of the frame get.
QStringList Rows(const TfrmCoreSingleList* list) {
  QStringList rows;
  for (int i = 0; i < list->Count(); ++i) {
    QString text;
    list->GetItemText(i, text);
    rows << text;
  }
  return rows;
}

// The move actions work on the current row, so a test sets it before it triggers them.
void Focus(TfrmCoreSingleList* list, int row) {
  list->Items()->setCurrentItem(list->Items()->topLevelItem(row));
}

// A list of names as the reorder dialog reads it.
class TNameSource : public IEnumerator {
 public:
  explicit TNameSource(QStringList names) : FNames(std::move(names)) {}
  int GetCount() override { return static_cast<int>(FNames.size()); }
  // The rows have names but no objects behind them.
  TCoreObject* GetItem(int) override { return nullptr; }
  void GetItemName(int index, QString& name) override { name = FNames.at(index); }
  // The first row has no image and the others use image 0, which lets a test check a row without
  // an icon.
  int GetItemImageIndex(int index) override { return index == 0 ? -1 : 0; }
  TCoreObject* FindByName(const QString& name) override {
    // Each name looked up is recorded, which later shows that painting the rows asked the source
    // for them.
    Found << name;
    return nullptr;
  }
  QStringList Found;

 private:
  QStringList FNames;
};

// Logs the calls in order, so that a test can check the whole begin, apply, end sequence and not
// only the final order.
class TRecordingStrategy : public TVGReorderStrategy {
 public:
  TRecordingStrategy() : TVGReorderStrategy(nullptr) {}
  void BeginReorder() override { Steps << "begin"; }
  void Apply(const QStringList& newOrder) override {
    Steps << "apply " + newOrder.join(u',');
    // The step is logged before the throw, so a failed apply still shows up in Steps.
    if (Fail) throw Exception(QStringLiteral("Cannot reorder"));
  }
  void EndReorder() override { Steps << "end"; }
  QStringList Steps;
  bool Fail = false;
};

class TBoldChooser : public IItemFontChooser {
 public:
  // Decides by the text alone, since the name source supplies no objects.
  void ChooseFont(const QString& text, TCoreObject*, QFont& font) override { font.setBold(text == "orders"); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Selecting items

TEST(SelectItemsDialog, OkFollowsTheTicksUnlessEmptyIsAllowed) {
  const QList<QIcon> images{QIcon()};
  // The preselected "ORDERS" ticks the row "orders": names are matched without regard to case, and
  // the selection is returned in the spelling of the list.
  TfmSelectItems dialog(nullptr, false, "Selected", "Name", 0, &images, {"customers", "orders", "items"},
                        {"ORDERS"}, "Select tables");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Select tables");
  QString caption;
  dialog.GetFormCaption(caption);
  EXPECT_EQ(caption, "Select tables");
  QStringList selected;
  dialog.GetSelectedItems(selected);
  EXPECT_EQ(selected, QStringList{"orders"});
  EXPECT_TRUE(dialog.OkButton()->isEnabled());

  // The user ticks with the keyboard: the state takes effect at once.
  QTreeWidget* tree = dialog.Items();
  // The key goes to the current cell, so focus and current index are set first. The index names
  // column 1 of the row.
  const auto toggle = [&](int row) {
    tree->setFocus();
    tree->setCurrentIndex(tree->model()->index(row, 1));
    QTest::keyClick(tree, Qt::Key_Space);
  };
  // Row 1 is "orders", the only ticked row, so this empties the selection and disables OK.
  toggle(1);
  EXPECT_FALSE(dialog.HasSelection());
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  // Ticked in the order 2, 0, yet the result is "customers", "items": the selection follows the
  // rows, not the order of ticking.
  toggle(2);
  toggle(0);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  // The list still holds "orders" from the first call; the call replaces the content and does not
  // append to it.
  dialog.GetSelectedItems(selected);
  EXPECT_EQ(selected, (QStringList{"customers", "items"}));
  SaveGrab(&dialog, "select_items");

  // With an empty selection allowed, OK is enabled although nothing is ticked. No image list is
  // needed when the image index is -1.
  TfmSelectItems optional(nullptr, true, "Selected", "Name", -1, nullptr, {"a"}, {}, "Pick");
  EXPECT_FALSE(optional.HasSelection());
  EXPECT_TRUE(optional.OkButton()->isEnabled());
}

// ---------------------------------------------------------------------------------------------------
// Ordering items

TEST(CoreSingleList, MovingAndSortingRows) {
  TfrmCoreSingleList list;
  list.show();
  for (const char* name : {"b", "a"}) list.AddItem(name, -1);
  // Row 1 is the last of two, so it can only move up.
  Focus(&list, 1);
  EXPECT_TRUE(list.MoveItemUpAction()->isEnabled());
  EXPECT_FALSE(list.MoveItemDownAction()->isEnabled());
  list.MoveItemUpAction()->trigger();
  EXPECT_EQ(Rows(&list), (QStringList{"a", "b"}));
  // The moved row keeps the focus: it is first now.
  EXPECT_FALSE(list.MoveItemUpAction()->isEnabled());
  // No new Focus call is needed: the current row moved along with "a", so this takes the same row
  // back down.
  list.MoveItemDownAction()->trigger();
  EXPECT_EQ(Rows(&list), (QStringList{"b", "a"}));

  list.AddItem("c", -1);
  Focus(&list, 0);
  // The rows are "b", "a", "c" here; moving the first one down a single place gives "a", "b", "c".
  list.MoveItemDownAction()->trigger();
  EXPECT_EQ(Rows(&list), (QStringList{"a", "b", "c"}));

  list.DescendingSortAction()->trigger();
  EXPECT_EQ(Rows(&list), (QStringList{"c", "b", "a"}));
  list.AscendingSortAction()->trigger();
  EXPECT_EQ(Rows(&list), (QStringList{"a", "b", "c"}));
  // The rows stay as sorted: a new row goes last.
  list.AddItem("0", -1);
  EXPECT_EQ(Rows(&list).last(), "0");

  // Hiding the sort actions disables them as well, so a shortcut cannot trigger them either.
  list.SetSortActionsVisible(false);
  EXPECT_FALSE(list.SortActionsVisible());
  EXPECT_FALSE(list.AscendingSortAction()->isEnabled());
  EXPECT_FALSE(list.AscendingSortAction()->isVisible());
}

TEST(ReorderItemsDialog, OkHandsTheNewOrderToTheTarget) {
  TNameSource source({"customers", "orders"});
  TRecordingStrategy target;
  TBoldChooser chooser;
  const QList<QIcon> images{QIcon()};
  {
    TfmReorderItems dialog(nullptr, true, &chooser, "Tables", "Reordering", &images, &target, &source,
                           GetCurrentLocalizer());
    EXPECT_EQ(dialog.windowTitle(), "Reordering");
    dialog.show();
    TfrmCoreSingleList* list = dialog.List();
    EXPECT_EQ(Rows(list), (QStringList{"customers", "orders"}));
    EXPECT_TRUE(list->Items()->topLevelItem(0)->icon(0).isNull());  // index -1 and no default image
    // Painting happens in the event loop, so the test lets it run before it looks at the names the
    // source was asked for.
    QTest::qWait(20);
    EXPECT_TRUE(source.Found.contains("orders"));  // the rows were painted with the chooser's font
    SaveGrab(&dialog, "reorder_items");

    Focus(list, 1);
    list->MoveItemUpAction()->trigger();
    // Accepting is what hands over the order; moving rows before it changes the dialog's list
    // only.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // The target gets the complete list of names in the new order, not the single move.
  EXPECT_EQ(target.Steps, (QStringList{"begin", "apply orders,customers", "end"}));

  // The target is shared by the three dialogs, so its log is emptied before the next one.
  target.Steps.clear();
  TfmReorderItems cancelled(nullptr, false, &chooser, "Tables", "Reordering", nullptr, &target, &source,
                            GetCurrentLocalizer());
  cancelled.show();
  // Cancelling does not touch the target at all, not even with a begin.
  cancelled.reject();
  EXPECT_TRUE(target.Steps.isEmpty());
  EXPECT_FALSE(cancelled.List()->SortActionsVisible());

  // A failing reorder still ends it, and the dialog stays open.
  target.Fail = true;
  TfmReorderItems failing(nullptr, false, &chooser, "Tables", "Reordering", nullptr, &target, &source,
                          GetCurrentLocalizer());
  failing.show();
  // The exception leaves accept, so the caller sees it, and the dialog is not closed.
  EXPECT_THROW(failing.accept(), Exception);
  // No row was moved here, yet the order is still applied: accepting does not skip an unchanged
  // list.
  EXPECT_EQ(target.Steps, (QStringList{"begin", "apply customers,orders", "end"}));
  EXPECT_TRUE(failing.isVisible());

  // Target and font chooser are both required, and the constructor raises when either is null. The
  // image list may be null, as in the two dialogs above.
  EXPECT_THROW(
      TfmReorderItems(nullptr, false, &chooser, "", "", nullptr, nullptr, &source, GetCurrentLocalizer()),
      EAssertionFailed);
  EXPECT_THROW(
      TfmReorderItems(nullptr, false, nullptr, "", "", nullptr, &target, &source, GetCurrentLocalizer()),
      EAssertionFailed);
}

// ---------------------------------------------------------------------------------------------------
// Passwords

namespace {

// The scripted service stands in for real message boxes and records what was asked, so an error
// does not wait for a user. FScope points to FScript and must stay declared after it: members are
// destroyed in reverse order, so the scope ends before the script does.
class PasswordDialogs : public ::testing::Test {
 protected:
  TScriptedPromptService FScript;
  TPromptServiceScope FScope{&FScript};
};

}  // namespace

TEST_F(PasswordDialogs, TypedPasswordsAreHiddenAndMustMatch) {
  // The argument tells whether an empty password is accepted; here it is not.
  TfmEnterPasswordDialog dialog(false);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Password");
  EXPECT_EQ(dialog.width(), 320);
  EXPECT_EQ(dialog.focusWidget(), dialog.PasswordEdit());
  EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.ConfirmPasswordEdit()->echoMode(), QLineEdit::Password);

  QTest::keyClicks(dialog.PasswordEdit(), "Tr0ub4dor&3");
  QTest::keyClicks(dialog.ConfirmPasswordEdit(), "Tr0ub4dor&4");
  EXPECT_NE(dialog.PasswordEdit()->displayText(), "Tr0ub4dor&3");
  SaveGrab(&dialog, "enter_password");

  // The texts differ in the last character only. Accepting then shows one error and keeps the
  // dialog open for another try.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(FScript.Asked().size(), 1);
  const TTaskDialog& error = FScript.Asked().at(0).Dialog;
  EXPECT_EQ(error.GetContent(),
            "The passwords you typed do not match. Type the new password in both text boxes.");
  EXPECT_EQ(error.GetIcon(), TTaskDialogIcon::Error);
  // The message must not repeat any of the typed password.
  EXPECT_FALSE(error.GetContent().contains("Tr0ub4dor"));

  // The field is cleared first because keyClicks adds to the text already there.
  dialog.ConfirmPasswordEdit()->clear();
  QTest::keyClicks(dialog.ConfirmPasswordEdit(), "Tr0ub4dor&3");
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The "x" makes the later check meaningful: GetOldPassword has to overwrite it with an empty
  // text, as this dialog asks for no old password.
  QString password, old = "x";
  dialog.GetPassword(password);
  dialog.GetOldPassword(old);
  EXPECT_EQ(password, "Tr0ub4dor&3");
  EXPECT_TRUE(old.isEmpty());
  // Cancel needs no valid input.
  TfmEnterPasswordDialog cancelled(false);
  cancelled.show();
  cancelled.reject();
  EXPECT_FALSE(cancelled.isVisible());
  // The count is still the one from the mismatch, so neither the good password nor the cancel
  // raised a prompt.
  EXPECT_EQ(FScript.Asked().size(), 1);
}

TEST_F(PasswordDialogs, EmptyPasswordsOnlyWhenAllowed) {
  TfmEnterPasswordDialog strict(false);
  strict.show();
  // Both fields are equal here, so only the rule against empty passwords can stop the dialog.
  strict.accept();
  EXPECT_TRUE(strict.isVisible());
  ASSERT_EQ(FScript.Asked().size(), 1);
  EXPECT_EQ(FScript.Asked().at(0).Dialog.GetContent(), "The password can`t be empty.");

  TfmEnterPasswordDialog lenient(true);
  lenient.show();
  lenient.accept();
  EXPECT_FALSE(lenient.isVisible());
  // An empty password is named as such even when the confirmation holds text.
  TfmEnterPasswordDialog mismatch(false);
  mismatch.show();
  QTest::keyClicks(mismatch.ConfirmPasswordEdit(), "abc");
  mismatch.accept();
  // The script collects prompts over the whole test: the strict dialog made the first, the lenient
  // one made none, and this is the second.
  ASSERT_EQ(FScript.Asked().size(), 2);
  EXPECT_EQ(FScript.Asked().at(1).Dialog.GetContent(), "The password can`t be empty.");
  // With empty passwords allowed, differing texts are a mismatch.
  TfmEnterPasswordDialog lenientMismatch(true);
  lenientMismatch.show();
  QTest::keyClicks(lenientMismatch.ConfirmPasswordEdit(), "abc");
  lenientMismatch.accept();
  ASSERT_EQ(FScript.Asked().size(), 3);
  EXPECT_TRUE(FScript.Asked().at(2).Dialog.GetContent().startsWith("The passwords you typed do not match."));
}

TEST_F(PasswordDialogs, ChangingAPasswordAsksForTheOldOneFirst) {
  TfmChangePasswordDialog dialog(false);
  dialog.show();
  // The plain dialog starts in the password field; this one starts in the old password and tabs on
  // to the new one.
  EXPECT_EQ(dialog.focusWidget(), dialog.OldPasswordEdit());
  EXPECT_EQ(dialog.OldPasswordEdit()->echoMode(), QLineEdit::Password);
  QTest::keyClicks(dialog.OldPasswordEdit(), "old-secret");
  QTest::keyClick(dialog.OldPasswordEdit(), Qt::Key_Tab);
  EXPECT_EQ(dialog.focusWidget(), dialog.PasswordEdit());
  QTest::keyClicks(dialog.PasswordEdit(), "new-secret");
  QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Tab);
  QTest::keyClicks(dialog.ConfirmPasswordEdit(), "new-secret");
  SaveGrab(&dialog, "change_password");
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  QString old, password;
  dialog.GetOldPassword(old);
  dialog.GetPassword(password);
  EXPECT_EQ(old, "old-secret");
  EXPECT_EQ(password, "new-secret");
  // QLabel::text returns the ampersand that marks the mnemonic, so it belongs to the compared
  // string.
  const auto labels = dialog.findChildren<QLabel*>();
  EXPECT_TRUE(
      std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "&Old Password"; }));
}
