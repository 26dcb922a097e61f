// The form manager: the busy indicator around operations (a nested run keeps the outer one), the
// options dialog opened at a page with its closed handler after OK and Cancel, frame dialogs that
// give the frame back, and the registry of child windows with its policies.
#include "GuiTestSupport.h"
#include "PromptService.h"
#include "VGClassManager.h"
#include "VGCommands.h"
#include "VGObjects.h"
#include "fruCoreSingleList.h"
#include "fruOkCancel.h"
#include "fruSplittedComposite.h"
#include "fruSynEditImp.h"
#include "fuCommonOptions.h"
#include "fuCoreDialog.h"
#include "fuEnterPasswordDialog.h"
#include "fuReorderItems.h"
#include "fuSelectItems.h"
#include "fuSplash.h"
#include "uCommonFormManager.h"
#include "uCoreOperation.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uVersionInfo.h"

#include <QDate>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives TCommonFormManager through TTestFormManager, whose overrides stand in for the manager's
// hooks and record what reaches them. Modal dialogs are answered by handlers queued with WhenModal
// before the call that opens the dialog, since that call does not return until the dialog has
// closed. Prompts are answered in the same way by a scripted service, whose replies are pushed
// before the call that asks. The tests then compare the result of the call with what the hooks,
// handlers and script have recorded. The command options test uses no fixture: it makes its class
// manager current and destroys its own manager early, to see what remains afterwards.
class TTestClassManager : public TCommonClassManager {
  VG_CLASS(TTestClassManager, TCommonClassManager)
 public:
  void GetServerKindId(QString& id) override { id = QStringLiteral("db2"); }
};

// A manager whose options dialog has a second sheet, counting the dialog's closings.
class TTestFormManager : public TCommonFormManager {
 public:
  using TCommonFormManager::TCommonFormManager;
  // Returns a factory rather than a dialog, so the sheet is added anew to each dialog built from
  // it. The extra sheet lets a test tell an honoured request for page 1 from a fallback to page 0.
  TOptionsDialogClass GetOptionsDialogClass() override {
    return [](QWidget* owner, bool showExport) {
      auto* dialog = new TfmCommonOptions(owner, showExport);
      dialog->GetPageControl()->addTab(new QWidget, QStringLiteral("A&ppearance"));
      return dialog;
    };
  }
  // The label is created as a child of the widget passed in. The options test finds it again with
  // findChild on the application sheet, and its text shows that this frame was the one placed
  // there.
  TFrameClass GetAppOptionsFrameClass() override {
    return [](QWidget* owner) { return new QLabel(QStringLiteral("application options"), owner); };
  }
  bool CanExportSettings() override { return false; }
  void OptionsDialogClosed() override { ++Closed; }
  // The check matters because calling an empty std::function throws std::bad_function_call.
  // Without a callback openEditor keeps the value the caller gave it.
  void AfterObjectCreated(TVGObjectLink* link, TVGObjectList* list, bool& openEditor) override {
    if (AfterCreated) AfterCreated(link, list, openEditor);
  }
  // Handled and opened are separate answers: handled is set on every call, while the result comes
  // from EditorOpens. Edited stores plain pointers and owns nothing; tests compare them by
  // address.
  bool OpenObjectEditor(TVGObject* object, bool& handled, bool) override {
    Edited << object;
    handled = true;
    return EditorOpens;
  }
  void ObjectEdited(TVGObjectLink*) override { ++EditedNotes; }
  int Closed = 0;
  // The manager is a fixture member and outlives the body of a test, so a callback that captures
  // locals by reference must not be reached once that body has ended.
  std::function<void(TVGObjectLink*, TVGObjectList*, bool&)> AfterCreated;
  QList<TVGObject*> Edited;
  bool EditorOpens = false;
  int EditedNotes = 0;
};

// The order of the members matters: FManager is built from the address of FClassManager, so the
// class manager must be declared first. Destruction runs the other way round, and the manager goes
// before the class manager it was given.
class FormManager : public ::testing::Test {
 protected:
  TTestClassManager FClassManager;
  TTestFormManager FManager{&FClassManager};
};

}  // namespace

// The inner operation is started from the body of the outer one, so its readings are taken while
// both are running. It must still read "Refreshing" and not "Inner", and the same frame must be
// active after the inner run has returned. Only the end of the outer run hides the indicator.
TEST_F(FormManager, ANestedRunKeepsTheOuterIndicatorAndAFailureHidesIt) {
  QWidget control;
  control.resize(300, 200);
  TfrmAnimate* outerFrame = nullptr;
  bool activeInside = false;
  QString textInside;
  auto inner = CreateSimpleOperation(false, [&] {
    activeInside = FManager.IsProgressActive();
    textInside = FManager.GetProcessIndicator()->GetFrame()->GetProgressText();
  });
  auto outer = CreateSimpleOperation(false, [&] {
    outerFrame = FManager.GetProcessIndicator()->GetFrame();
    FManager.RunWithProgress(inner.get(), &control, true, QStringLiteral("Inner"));
    EXPECT_EQ(FManager.GetProcessIndicator()->GetFrame(), outerFrame);
    EXPECT_TRUE(FManager.IsProgressActive());
  });
  FManager.RunWithProgress(outer.get(), &control, true, QStringLiteral("Refreshing"));
  // A null pointer here would mean that the outer body never ran, and the expectations inside it
  // would have been skipped without a failure.
  ASSERT_NE(outerFrame, nullptr);
  EXPECT_TRUE(activeInside);
  EXPECT_EQ(textInside, "Refreshing");
  EXPECT_FALSE(FManager.IsProgressActive());

  // The exception has to pass through RunWithProgress with its type unchanged, and the indicator
  // must be inactive afterwards although the operation never reached its normal end.
  auto failing =
      CreateSimpleOperation(false, [] { throw EInvalidArgument(QStringLiteral("no such schema")); });
  EXPECT_THROW(FManager.RunWithProgress(failing.get(), &control, true, QStringLiteral("Loading")),
               EInvalidArgument);
  EXPECT_FALSE(FManager.IsProgressActive());
  EXPECT_THROW(FManager.RunWithProgress(nullptr, &control, true, QString()), EAssertionFailed);

  FManager.RunWithProgressForm(inner.get(), QStringLiteral("Connecting"));
  EXPECT_TRUE(activeInside);
  // The progress form does not outlast its run: once the call has returned, the manager has none.
  EXPECT_EQ(FManager.GetProgressForm(), nullptr);
}

TEST_F(FormManager, TheOptionsDialogOpensAtAPageAndReportsItsClosing) {
  struct TCase {
    int page;
    int shown;
    bool ok;
  };
  // Page 1 opens as asked, while 7 and -1 lie outside the sheets and both show page 0. The cases
  // mix OK and Cancel because the result has to follow the button, whereas the closed handler has
  // to run after either.
  for (const TCase& c : {TCase{1, 1, false}, TCase{7, 0, true}, TCase{-1, 0, false}}) {
    // These three start at values that no case expects, so a dialog handler that never ran makes
    // the checks after the call fail.
    int shownPage = -1;
    bool exportShown = true;
    QString frameText;
    WhenModal<TfmCommonOptions>([&](TfmCommonOptions* dialog) {
      shownPage = dialog->GetPageControl()->currentIndex();
      exportShown = dialog->GetShowExportSettings();
      if (auto* label = dialog->GetApplicationSheet()->findChild<QLabel*>()) frameText = label->text();
      if (c.ok)
        dialog->GetButtonsFrame()->GetOKButton()->click();
      else
        dialog->GetButtonsFrame()->GetCancelButton()->click();
    });
    // The three cases share one manager and Closed keeps counting, from 0 up to 3, so each case
    // compares with the count just before its own call.
    const int closedBefore = FManager.Closed;
    EXPECT_EQ(FManager.ExecuteOptionsDialogAt(c.page, 3030), c.ok) << c.page;
    EXPECT_EQ(shownPage, c.shown) << c.page;
    EXPECT_FALSE(exportShown);
    EXPECT_EQ(frameText, "application options");
    EXPECT_EQ(FManager.Closed, closedBefore + 1) << c.page;
  }
}

// A Qt widget is deleted together with its parent. The frame sits in the dialog while that is
// open, so it must return to owner before the dialog goes, or the pointer checked at the end would
// dangle.
TEST_F(FormManager, AFrameDialogGivesTheFrameBack) {
  QWidget owner;
  auto* frame = new QLabel(QStringLiteral("columns"), &owner);
  bool asked = false;
  WhenModal<TfmOKDialog>([](TfmOKDialog* dialog) { dialog->GetButtonsFrame()->GetOKButton()->click(); });
  EXPECT_TRUE(FManager.ExecuteFrameDialog(frame, QStringLiteral("Columns"), 8, false, true, false, 0,
                                          [&](bool& canClose, int) {
                                            // The handler answers through the canClose reference.
                                            // The queued handler clicks OK just once, so a refusal
                                            // here would leave the dialog open with nothing to
                                            // close it.
                                            asked = true;
                                            canClose = true;
                                          }));
  EXPECT_TRUE(asked);
  EXPECT_EQ(frame->parentWidget(), &owner);
}

TEST_F(FormManager, ChildWindowsAreFoundInOrderOfRegistration) {
  QWidget first;
  QWidget second;
  QLabel label;
  FManager.RegisterChild(&first);
  FManager.RegisterChild(&second);
  // This widget is registered already and is not entered again: four calls leave three entries.
  FManager.RegisterChild(&first);
  FManager.RegisterChild(&label);
  EXPECT_EQ(TCommonFormManager::GetChildCount(), 3);
  // A policy accepts by class, derived classes included. All three entries are widgets, so
  // anyWidget yields the earliest one, first; labels passes over the two plain widgets and yields
  // label. Once first is removed, the earliest match for anyWidget is second.
  TAcceptFormPolicy anyWidget(&QWidget::staticMetaObject);
  TAcceptFormPolicy labels(&QLabel::staticMetaObject);
  EXPECT_EQ(TCommonFormManager::FindChildForm(&anyWidget), &first);
  EXPECT_EQ(TCommonFormManager::FindChildForm(&labels), &label);
  FManager.UnregisterChild(&first);
  EXPECT_EQ(TCommonFormManager::FindChildForm(&anyWidget), &second);
  // The count and the search are static and are called without a manager. The remaining entries
  // are taken out while the widgets still exist, which brings the count back to 0.
  FManager.UnregisterChild(&second);
  FManager.UnregisterChild(&label);
  EXPECT_EQ(TCommonFormManager::GetChildCount(), 0);
  EXPECT_THROW(TCommonFormManager::FindChildForm(nullptr), EAssertionFailed);
  EXPECT_THROW(TCommonFormManager(nullptr), EAssertionFailed);
}

TEST_F(FormManager, RenamingAsksForTheNewNameAndCancelKeepsTheOldOne) {
  TScriptedPromptService script;
  TPromptServiceScope scope(&script);
  auto object = MakeOwned<TVGObject>();
  object->SetObjectName(QStringLiteral("ORDERS"));
  // The reply types a text and then dismisses the prompt, so the unchanged name shows that the
  // text is dropped on cancel, not merely that nothing was entered.
  script.Push(TPromptReply::Escape().Type("IGNORED"));
  EXPECT_FALSE(FManager.RenameObject(object.get()));
  EXPECT_EQ(object->GetName(), "ORDERS");
  script.Push(TPromptReply::Press(tdrOk).Type("ORDERS_2026"));
  EXPECT_TRUE(FManager.RenameObject(object.get()));
  EXPECT_EQ(object->GetName(), "ORDERS_2026");
  // The script keeps every prompt, the cancelled one too, so the second has index 1. Its text
  // still names ORDERS because the question is put before the name changes.
  EXPECT_EQ(script.Asked().at(1).Dialog.GetContent(), "Enter new name for ORDERS:");
  EXPECT_FALSE(FManager.EditObject(object.get(), false));
}

TEST_F(FormManager, FramesOfAClassAndTheSplitCompositeOnASheet) {
  QWidget sheet;
  TfrmSplittedComposite* composite = FManager.CreateSplitComposite(&sheet, &sheet, nullptr);
  EXPECT_EQ(composite->parentWidget(), &sheet);
  // The sheet starts without a layout, so CreateSplitComposite has to give it one. Index 0 makes
  // the composite its first entry; indexOf would return -1 for a widget that the layout does not
  // hold.
  EXPECT_EQ(sheet.layout()->indexOf(composite), 0);
  // With null as the first argument the frame still ends up under sheet. An empty factory, as in
  // the last call of this test, is refused with an assertion instead of being called.
  QWidget* frame =
      FManager.CreateFrameOfClass(nullptr, &sheet, [](QWidget* owner) { return new QLabel(owner); });
  EXPECT_EQ(frame->parentWidget(), &sheet);
  EXPECT_THROW(FManager.CreateFrameOfClass(nullptr, &sheet, {}), EAssertionFailed);
}

namespace {

// A list whose order matters, so that it can be reordered.
class TColumnList : public TVGObjectList {
  VG_OBJECT(TColumnList, TVGObjectList)
 public:
  explicit TColumnList(TVGObject* parent = nullptr) : TVGObjectList(parent) {}
  bool IsPositionSignificant() override { return true; }
};

// Leaves the font as it came in, for calls that need a chooser but whose test does not look at
// fonts.
class TPlainFont : public IItemFontChooser {
 public:
  void ChooseFont(const QString&, TCoreObject*, QFont&) override {}
};

// The item gets the parent of the list as its own parent, not the list itself. It is named before
// it is added, so the list never holds it without its name.
TVGObject* AddItem(TVGObjectList& list, const char* name) {
  auto* item = new TVGObject(list.GetParent());
  item->SetObjectName(QString::fromLatin1(name));
  list.Add(item);
  return item;
}

// Copies the names in list order, so comparing the result checks the order as well as the content.
QStringList Names(TVGObjectList& list) {
  QStringList names;
  for (int i = 0; i < list.GetCount(); ++i) names << list.GetItem(i)->GetName();
  return names;
}

}  // namespace

TEST_F(FormManager, AddedObjectsAreMadeInsideAnUpdateOfTheirListAndEditedWhenAsked) {
  TScriptedPromptService script;
  TPromptServiceScope scope(&script);
  TVGObject parent;
  auto items = MakeOwned<TVGObjectList>(&parent);
  // AddObject is told only the parent and the class, and has to find the list from these. That is
  // why items gets the matching item class and is attached to the parent before the first call.
  items->SetItemClass(TVGObject::ClassRef());
  parent.AddChildList(items.get());

  TVGObjectList* seenList = nullptr;
  bool updating = false;
  FManager.AfterCreated = [&](TVGObjectLink* link, TVGObjectList* list, bool& openEditor) {
    seenList = list;
    // This must be read inside the callback, because the update has ended by the time AddObject
    // returns. The list is tested first, so a null list gives false rather than a crash.
    updating = list && list->IsListUpdating();
    link->GetObject()->SetObjectName(QStringLiteral("NEW_TABLE"));
    openEditor = true;
  };
  TOwned<TVGObject> added(FManager.AddObject(&parent, TVGObject::ClassRef()));
  ASSERT_NE(added.get(), nullptr);
  EXPECT_EQ(added->GetParent(), &parent);
  EXPECT_EQ(seenList, items.get());
  EXPECT_TRUE(updating);
  EXPECT_FALSE(items->IsListUpdating());
  // The editor hook was asked exactly once. It answered that nothing was opened, as EditorOpens is
  // false, and AddObject returns the new object all the same.
  EXPECT_EQ(FManager.Edited, (QList<TVGObject*>{added.get()}));
  EXPECT_TRUE(script.Asked().isEmpty());

  // An object that vanishes before its editor opens: a message and no object.
  FManager.Edited.clear();
  FManager.AfterCreated = [&](TVGObjectLink* link, TVGObjectList*, bool& openEditor) {
    TCoreObject::Free(link->GetObject());
    openEditor = true;
  };
  EXPECT_EQ(FManager.AddObject(&parent, TVGObject::ClassRef()), nullptr);
  ASSERT_EQ(script.Asked().size(), 1);
  // This callback gave the object no name before freeing it, so the place for the name is empty
  // and two spaces stand side by side.
  EXPECT_EQ(script.Asked().at(0).Dialog.GetContent(), "Object  not found!");
  EXPECT_TRUE(FManager.Edited.isEmpty());

  // A failure after the object was placed still closes the list's update.
  FManager.AfterCreated = [](TVGObjectLink* link, TVGObjectList* list, bool&) {
    // The callback adds the object itself and then throws, so the failure falls between the start
    // of the list's update and its end.
    list->Add(link->GetObject());
    throw EInvalidArgument(QStringLiteral("no space left in the table space"));
  };
  TVGObject* made = nullptr;
  EXPECT_THROW(made = FManager.AddObject(&parent, TVGObject::ClassRef()), EInvalidArgument);
  EXPECT_EQ(made, nullptr);
  EXPECT_FALSE(items->IsListUpdating());
}

TEST_F(FormManager, ReorderingPutsTheListInTheOrderChosen) {
  TPlainFont font;
  TVGObject notAList;
  // An object that is not a list is turned down before any dialog appears. No modal handler is
  // queued for this call, so an opened dialog would have nothing to close it.
  EXPECT_FALSE(FManager.ReorderItems(&notAList, &font));

  TVGObject parent;
  TColumnList columns(&parent);
  for (const char* name : {"ID", "NAME", "PRICE"}) AddItem(columns, name);
  QString title;
  WhenModal<TfmReorderItems>([&](TfmReorderItems* dialog) {
    title = dialog->windowTitle();
    TfrmCoreSingleList* list = dialog->List();
    // Index 2 is PRICE. One move up swaps it with NAME, which turns ID, NAME, PRICE into ID,
    // PRICE, NAME once the dialog is accepted.
    list->Items()->setCurrentItem(list->Items()->topLevelItem(2));
    list->MoveItemUpAction()->trigger();
    dialog->accept();
  });
  EXPECT_TRUE(FManager.ReorderItems(&columns, &font));
  EXPECT_EQ(title, "Reordering");
  EXPECT_EQ(Names(columns), (QStringList{"ID", "PRICE", "NAME"}));

  WhenModal<TfmReorderItems>([](TfmReorderItems* dialog) { dialog->reject(); });
  EXPECT_FALSE(FManager.ReorderItems(&columns, &font));
  EXPECT_EQ(Names(columns), (QStringList{"ID", "PRICE", "NAME"}));
}

TEST_F(FormManager, TheSelectionDialogWritesTheTickedItemsBackOnlyOnOk) {
  QStringList selection{"ORDERS"};
  WhenModal<TfmSelectItems>([](TfmSelectItems* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Tables to compare");
    // The check box is in column 1, and item 0 is CUSTOMERS. The tick is made before the dialog is
    // rejected, so an unchanged selection shows that ticks are not written through at once.
    dialog->Items()->topLevelItem(0)->setCheckState(1, Qt::Checked);
    dialog->reject();
  });
  EXPECT_FALSE(FManager.ExecuteSelectItems(false, "Tables to compare", "Compare", "Table", -1, nullptr,
                                           {"CUSTOMERS", "ORDERS"}, selection));
  EXPECT_EQ(selection, (QStringList{"ORDERS"}));

  WhenModal<TfmSelectItems>([](TfmSelectItems* dialog) {
    dialog->Items()->topLevelItem(0)->setCheckState(1, Qt::Checked);
    dialog->accept();
  });
  EXPECT_TRUE(FManager.ExecuteSelectItems(false, "Tables to compare", "Compare", "Table", -1, nullptr,
                                          {"CUSTOMERS", "ORDERS"}, selection));
  // ORDERS was passed in as selected and stays ticked, while CUSTOMERS is ticked by the handler.
  // The result follows the order of the offered items, not the order of ticking.
  EXPECT_EQ(selection, (QStringList{"CUSTOMERS", "ORDERS"}));
}

TEST_F(FormManager, ThePasswordDialogReturnsThePasswordsOnlyOnOk) {
  struct TCase {
    bool change;
    bool ok;
    QString oldPassword;
    QString newPassword;
  };
  // Without a change of password there is no old password to enter, so OK replaces "keep" with an
  // empty text. With a change, both values come from the dialog. After a cancel both variables
  // still hold "keep".
  for (const TCase& c :
       {TCase{false, true, "", "n3w"}, TCase{true, true, "0ld", "n3w"}, TCase{true, false, "keep", "keep"}}) {
    WhenModal<TfmEnterPasswordDialog>([&](TfmEnterPasswordDialog* dialog) {
      // The change dialog derives from the enter dialog, so one handler serves both kinds, and the
      // cast tells which of them was opened.
      EXPECT_EQ(qobject_cast<TfmChangePasswordDialog*>(dialog) != nullptr, c.change);
      if (auto* change = qobject_cast<TfmChangePasswordDialog*>(dialog))
        change->OldPasswordEdit()->setText("0ld");
      dialog->PasswordEdit()->setText("n3w");
      dialog->ConfirmPasswordEdit()->setText("n3w");
      if (c.ok)
        dialog->accept();
      else
        dialog->reject();
    });
    QString oldPassword = "keep", newPassword = "keep";
    EXPECT_EQ(FManager.ExecutePasswordDialog(false, c.change, oldPassword, newPassword), c.ok);
    EXPECT_EQ(oldPassword, c.oldPassword);
    EXPECT_EQ(newPassword, c.newPassword);
  }
}

TEST_F(FormManager, TheSplashStaysAtStartUpAndClosesItselfAfterAbout) {
  FManager.ShowSplash(false);
  QPointer<QWidget> startUp = FManager.GetSplashForm();
  ASSERT_NE(startUp, nullptr);
  EXPECT_TRUE(startUp->isVisible());
  // While the start-up splash is up, asking for the about splash yields the same window and does
  // not change its behaviour: the click and the Escape that follow must not close it.
  FManager.ShowSplash(true);
  EXPECT_EQ(FManager.GetSplashForm(), startUp.data());
  QTest::mouseClick(startUp, Qt::LeftButton);
  QTest::keyClick(startUp, Qt::Key_Escape);
  // A window closed through deleteLater goes only when its DeferredDelete event is handled.
  // Sending these events now makes a pending deletion happen, so a pointer that is still set shows
  // that none was requested.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(startUp.isNull());
  FManager.CloseSplash();
  EXPECT_TRUE(startUp.isNull());

  struct TCase {
    const char* name;
    std::function<void(QWidget*)> close;
  };
  // Each way of closing needs a fresh splash, since the one before has deleted itself. The
  // QPointer turns null on deletion, so it can be checked without touching a dead window.
  for (const TCase& c : {TCase{"click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
                         TCase{"enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
                         TCase{"escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }}}) {
    FManager.ShowSplash(true);
    QPointer<QWidget> about = FManager.GetSplashForm();
    ASSERT_NE(about, nullptr) << c.name;
    c.close(about);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull()) << c.name;
    FManager.CloseSplash();  // already gone: nothing to free
    EXPECT_EQ(FManager.GetSplashForm(), nullptr) << c.name;
  }
}

TEST_F(FormManager, TheSplashShowsTheVersionAndTheRightsNoticeAlongItsBottom) {
  FManager.ShowSplash(false);
  auto* splash = qobject_cast<TfmSplash*>(FManager.GetSplashForm());
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->VersionLabel()->text(), "Version");
  EXPECT_EQ(splash->NumberLabel()->text(), GetFileVersionText());
  EXPECT_FALSE(splash->NumberLabel()->text().isEmpty());
  // The year is taken from the clock when the test runs, so a year fixed in the notice would fail
  // later on.
  EXPECT_TRUE(splash->RightsLabel()->text().contains(QString::number(QDate::currentDate().year())));
  EXPECT_EQ(splash->GetTextColor(), FManager.GetSplashTextColor());
  EXPECT_FALSE(splash->GetCloseOnClick());
  // Every label lies inside the window, in its lower part, the caption left of the number.
  for (QLabel* label : {splash->VersionLabel(), splash->NumberLabel(), splash->RightsLabel()}) {
    // The geometry of a label is relative to its parent, so comparing it with the splash's own
    // rectangle fits labels placed directly on the splash.
    EXPECT_TRUE(splash->rect().contains(label->geometry())) << label->objectName().toStdString();
    EXPECT_GT(label->y(), splash->height() / 2) << label->objectName().toStdString();
  }
  // QRect::right() is the last column inside the rectangle: a label at x 10 with width 50 ends at
  // 59, and the next may start at 60. From left to right the order is rights notice, caption,
  // number, with no overlap.
  EXPECT_LT(splash->VersionLabel()->geometry().right(), splash->NumberLabel()->x());
  EXPECT_LT(splash->RightsLabel()->geometry().right(), splash->VersionLabel()->x());
  EXPECT_TRUE(SaveGrab(splash, "Splash"));
  FManager.CloseSplash();
}

namespace {

class TCountedCommand : public TVGCustomCommand {
  VG_OBJECT(TCountedCommand, TVGCustomCommand)
 public:
  explicit TCountedCommand(TVGObject* parent = nullptr) : TVGCustomCommand(parent) {}
  // Counts the runs that really reach the command, so a test can check this apart from the result
  // of Execute.
  void DoExecute() override { ++Runs; }
  int Runs = 0;
};

class TOptionsFormManager : public TCommonFormManager {
 public:
  using TCommonFormManager::TCommonFormManager;
  TFrameClass GetCommandOptionsFrameClass(TVGCommandOptions*) override {
    // An empty factory means that the command has no options to edit, so no dialog is shown.
    if (!HasFrame) return {};
    return [](QWidget* owner) { return new QLabel(QStringLiteral("export options"), owner); };
  }
  bool HasFrame = true;
};

}  // namespace

TEST(FormManagerCommandOptions, TheOptionsAreEditedBeforeACommandRunsAndCancelStopsIt) {
  TTestClassManager classManager;
  // classManager is a local, so the previous one is put back at the end; otherwise later tests
  // would find a current class manager that no longer exists.
  TCommonClassManager* previous = GetCurrentClassManager();
  SetCurrentClassManager(&classManager);
  TVGCommandContext context;
  TCountedCommand command;
  ASSERT_TRUE(command.Bind(&context));
  {
    TOptionsFormManager manager(&classManager);
    struct TCase {
      bool hasFrame;
      bool ok;
      bool runs;
    };
    // Cancel stops the command and OK lets it run. In the third case there is no frame and so no
    // dialog to confirm: the command runs although ok is false.
    for (const TCase& c : {TCase{true, false, false}, TCase{true, true, true}, TCase{false, false, true}}) {
      manager.HasFrame = c.hasFrame;
      QString frameText;
      if (c.hasFrame)
        WhenModal<TfmOKDialog>([&](TfmOKDialog* dialog) {
          if (auto* label = dialog->findChild<QLabel*>()) frameText = label->text();
          if (c.ok)
            dialog->GetButtonsFrame()->GetOKButton()->click();
          else
            dialog->GetButtonsFrame()->GetCancelButton()->click();
        });
      const int before = command.Runs;
      EXPECT_EQ(command.Execute(), c.runs);
      EXPECT_EQ(command.Runs, before + (c.runs ? 1 : 0));
      EXPECT_EQ(frameText, c.hasFrame ? "export options" : "");
    }
  }
  // The manager's hook goes with it.
  EXPECT_FALSE(classManager.GetOnBeforeCommand());
  // The manager has been destroyed, so the command runs at once; no handler for a dialog is queued
  // here.
  EXPECT_TRUE(command.Execute());
  SetCurrentClassManager(previous);
}

TEST_F(FormManager, TextEditorsGetTheEditorControlFrameAndReportsItsHTMLExporter) {
  QWidget parent;
  TfrmTextEditorImp* editor = FManager.CreateEditorFrame(&parent);
  // CreateEditorFrame declares the more general type, and the cast checks which class was really
  // built.
  ASSERT_NE(qobject_cast<TfrmSynEditImp*>(editor), nullptr);
  EXPECT_EQ(editor->parentWidget(), &parent);
  EXPECT_TRUE(editor->IsConstructed());
  // GetHTMLExporterClass returns a factory; the second pair of parentheses calls it, and the
  // caller owns the exporter it makes.
  std::unique_ptr<THTMLExporter> exporter = FManager.GetHTMLExporterClass()();
  EXPECT_EQ(exporter->GetFormatName(), "HTML");
}

TEST_F(FormManager, BlobTransfersAskForTheirParametersFirst) {
  QTemporaryDir folder;
  TDataSet data;
  CreateFieldOfType(&data, ftInteger, "ID", "Id", true);
  CreateFieldOfType(&data, ftBlob, "PICTURE", "Picture", true);
  data.Open();
  QStringList titles;
  // Rejects the dialog after noting its title. The titles are needed because both calls return
  // false on cancel, and only they show that each transfer opened its own dialog.
  const auto cancel = [&titles](TfmCoreDialog* dialog) {
    titles << dialog->windowTitle();
    dialog->reject();
  };
  WhenModal<TfmCoreDialog>(cancel);
  EXPECT_FALSE(FManager.ExportBLOBsToFiles(&data, "PICTURE", folder.path()));
  WhenModal<TfmCoreDialog>(cancel);
  EXPECT_FALSE(FManager.ImportBLOBsFromFiles(&data, "PICTURE", folder.path()));
  EXPECT_EQ(titles, QStringList({"Export BLOBs to files", "Import BLOBs from files"}));
}
