// The document window base under the offscreen platform: caption numbering and main-window
// messages, docking into the page control (tab captions, hints, closing, activation merging the
// action lists into the main form), the action-update guard, the initial position, and the object
// clipboard's copy and paste decisions.

#include "GuiTestSupport.h"
#include "VGObjects.h"
#include "cCxTabSheetEx.h"
#include "fuChild.h"
#include "uActionList.h"
#include "uCustomForm.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The window the tests open in place of a real document. Public fields feed the answers of its
// hooks, and counters and lists keep what the hooks were given, so a test sets a field, acts on
// the window and then reads the record.
class TTestChild : public TfmChild {
 public:
  // An empty caption skips SetFormCaption, which leaves the base's own title for the numbering
  // test to check. AfterConstruction runs inside this constructor, so for a class derived from
  // this one it runs before that class's constructor body, and virtual calls made from it stop at
  // the overrides here.
  explicit TTestChild(const QString& caption = {}) {
    if (!caption.isEmpty()) SetFormCaption(caption);
    AfterConstruction();
  }
  // A forced close wins over CanClose, so a refusal can only be seen where the caller does not
  // force.
  bool CanCloseWindow(bool force) override { return force || CanClose; }
  void UpdateObjectActions() override {
    // Counted before the throw, so a failed attempt shows in Updates too. The guard test depends
    // on that order.
    ++Updates;
    if (FailUpdate) throw std::runtime_error("broken update");
    TfmChild::UpdateObjectActions();
  }
  void GetTabHint(QString& text) override { text = Hint; }
  bool NotifiesMainForm() override { return true; }
  void GetNotificationText(QString& text) override { text = QStringLiteral("object window"); }
  void NotificationReceived(qintptr value) override { Received << value; }
  void NotificationCleared(qintptr value) override { Cleared << value; }
  bool CanClose = true;
  bool FailUpdate = false;
  int Updates = 0;
  QString Hint;
  QList<qintptr> Received;
  // Values arriving with the first message parameter 0; those arriving with 1 go to Received.
  QList<qintptr> Cleared;
};

// The main form: keeps the action lists the children merge into it and records the messages.
class TMainForm : public QMainWindow, public IActionListHost {
 public:
  TMainForm() {
    // The main window takes ownership of the page control, so Pages is a plain pointer that must
    // not be deleted separately.
    setCentralWidget(Pages = new TcxPageControlEx);
    resize(800, 600);
  }
  bool HasActionLists() const override { return true; }
  // Appends without looking for duplicates, while RemoveActionList drops every entry of that list.
  // One removal therefore undoes any number of merges.
  void AddActionList(QActionGroup* list) override { Lists.append(list); }
  void RemoveActionList(QActionGroup* list) override { Lists.removeAll(list); }
  bool event(QEvent* event) override {
    // Only child notifications are noted, as "text:value", for example "object window:1". The
    // event still goes on to QMainWindow afterwards, so noting it does not consume it.
    if (auto* notify = dynamic_cast<TChildNotifyEvent*>(event))
      Notes << QStringLiteral("%1:%2").arg(notify->GetText()).arg(notify->GetLParam());
    return QMainWindow::event(event);
  }
  TcxPageControlEx* Pages;
  QList<QActionGroup*> Lists;
  QStringList Notes;
};

// Each test gets its own Main. It is registered as the application's main form before the test
// body and unregistered in TearDown, while the member still exists, so the registration does not
// outlive the form.
class ChildWindow : public ::testing::Test {
 protected:
  void SetUp() override { SetApplicationMainForm(&Main); }
  void TearDown() override { SetApplicationMainForm(nullptr); }
  TMainForm Main;
};

}  // namespace

TEST_F(ChildWindow, TheWindowNumberedOneShowsTwoAndTheNotificationsReachTheirHooks) {
  auto* child = new TTestChild;
  EXPECT_EQ(child->windowTitle(), "Child form");
  struct Case {
    qintptr w, l;
    QString caption;
  };
  // The second parameter counts from zero and the caption from one: 1 gives "[2]" and 4 gives
  // "[5]". A first parameter of 0 shows no number even with 3 beside it. The last case follows
  // "[5]" on the same window, so it also proves that an earlier number is taken off again.
  for (const Case& c : {Case{0, 3, "Child form"}, Case{1, 1, "Child form [2]"}, Case{1, 4, "Child form [5]"},
                        Case{1, 0, "Child form"}}) {
    TFormMessageEvent numbering(kWindowNumberingMessage, c.w, c.l);
    QCoreApplication::sendEvent(child, &numbering);
    EXPECT_EQ(child->windowTitle(), c.caption) << c.w << "/" << c.l;
  }
  TFormMessageEvent received(kChildNotificationMessage, 1, 7);
  TFormMessageEvent cleared(kChildNotificationMessage, 0, 8);
  QCoreApplication::sendEvent(child, &received);
  QCoreApplication::sendEvent(child, &cleared);
  EXPECT_EQ(child->Received, QList<qintptr>{7});
  EXPECT_EQ(child->Cleared, QList<qintptr>{8});

  // The window tells the main form when it is activated and when it closes.
  child->show();
  child->NotifyMainForm(true);
  child->close();
  // Delivers what is still queued for the main form; without this the notes could be compared
  // before they have arrived.
  QCoreApplication::sendPostedEvents(&Main);
  EXPECT_EQ(Main.Notes, QStringList({"object window:1", "object window:0"}));
  QPointer<TTestChild> gone = child;
  // Deferred deletes wait for an event loop, which the test does not run, so they are delivered by
  // hand. The QPointer turns null once the window is really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull()) << "a closed document window is freed";
}

TEST_F(ChildWindow, DockedTabsTruncateLongCaptionsAndHintTheWholeOne) {
  // The two captions sit on either side of the limit. Fifteen characters are shown whole; sixteen
  // become the first twelve plus three dots, fifteen again. The full caption is kept apart from
  // the shortened one.
  auto* fifteen = new TTestChild(QStringLiteral("ABCDEFGHIJKLMNO"));
  auto* sixteen = new TTestChild(QStringLiteral("ABCDEFGHIJKLMNOP"));
  TcxTabbedMDITabSheet* first = TcxTabbedMDITabSheet::Dock(Main.Pages, fifteen);
  TcxTabbedMDITabSheet* second = TcxTabbedMDITabSheet::Dock(Main.Pages, sixteen);
  EXPECT_EQ(first->GetCaption(), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(second->GetCaption(), "ABCDEFGHIJKL...");
  EXPECT_EQ(second->GetFullCaption(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(second->GetHostedChild(), sixteen);
  EXPECT_EQ(Main.Pages->currentWidget(), second);
  EXPECT_TRUE(sixteen->IsActiveChild());
  EXPECT_FALSE(fifteen->IsActiveChild());

  // The hint: the window's tab hint; a plain page hints its full caption.
  QString hint;
  sixteen->Hint = QStringLiteral("db: sample\nschema: public");
  second->GetHint(hint);
  EXPECT_EQ(hint, sixteen->Hint);
  // This sheet hosts no window, so there is no GetTabHint to ask and the hint has to come from the
  // sheet itself.
  auto* plain = new TcxTabSheetEx(Main.Pages);
  plain->SetFullCaption(QStringLiteral("a page of its own"));
  plain->GetHint(hint);
  EXPECT_EQ(hint, "a page of its own");
  delete plain;

  // A caption changed later follows to the tab.
  fifteen->SetFormCaption(QStringLiteral("Short"));
  EXPECT_EQ(first->GetCaption(), "Short");

  Main.show();
  EXPECT_TRUE(SaveGrab(&Main, QStringLiteral("child-windows-docked")));
}

TEST_F(ChildWindow, ClosingTabsKeepsTheLastPageAndActivatesANeighbour) {
  QList<QPointer<TTestChild>> children;
  QList<TcxTabbedMDITabSheet*> sheets;
  for (const char* caption : {"one", "two", "three"}) {
    children << new TTestChild(QString::fromLatin1(caption));
    sheets << TcxTabbedMDITabSheet::Dock(Main.Pages, children.last());
  }
  // The window with unsaved work refuses, its tab stays.
  children[2]->CanClose = false;
  Main.Pages->CloseTab(sheets[2]);
  EXPECT_EQ(Main.Pages->count(), 3);
  children[2]->CanClose = true;

  // The active last page goes: the one before it becomes active; its window is freed.
  Main.Pages->CloseTab(sheets[2]);
  EXPECT_EQ(Main.Pages->count(), 2);
  // No events are processed after CloseTab, so the window has to be freed before that call
  // returns, unlike the deferred delete after a window's own close.
  EXPECT_TRUE(children[2].isNull());
  EXPECT_EQ(Main.Pages->currentWidget(), sheets[1]);

  // An inactive page goes: the active page stays active.
  Main.Pages->CloseTab(sheets[0]);
  // Compared by widget, not by index: removing the first page moves the active one from index 1 to
  // 0.
  EXPECT_EQ(Main.Pages->currentWidget(), sheets[1]);
  EXPECT_TRUE(children[0].isNull());

  // The only page left is never closed, not even by its window's own close.
  Main.Pages->CloseTab(sheets[1]);
  // CanClose is true here, so it is not the window that refuses; being the last page is what stops
  // both ways of closing.
  children[1]->CloseWindow(false);
  EXPECT_EQ(Main.Pages->count(), 1);
  EXPECT_FALSE(children[1].isNull());

  // Middle click closes only when asked to.
  children << new TTestChild(QStringLiteral("four"));
  // A second page is needed first, since the last one would not close whatever the click does. Tab
  // 0 is now window "two".
  TcxTabbedMDITabSheet::Dock(Main.Pages, children.last());
  Main.show();
  const QPoint onFirst = Main.Pages->tabBar()->tabRect(0).center();
  // This click leaves the tabs as they were, so the same point still hits tab 0 for the second
  // click.
  QTest::mouseClick(Main.Pages->tabBar(), Qt::MiddleButton, {}, onFirst);
  EXPECT_EQ(Main.Pages->count(), 2);
  Main.Pages->SetCloseOnMiddleClick(true);
  QTest::mouseClick(Main.Pages->tabBar(), Qt::MiddleButton, {}, onFirst);
  EXPECT_EQ(Main.Pages->count(), 1);
  EXPECT_TRUE(children[1].isNull());

  // A forced close of the window takes its page along.
  children << new TTestChild(QStringLiteral("five"));
  TcxTabbedMDITabSheet::Dock(Main.Pages, children.last());
  EXPECT_EQ(Main.Pages->count(), 2);
  // Deletes the window directly instead of going through CloseTab. Its page may go by a deferred
  // delete, so that is delivered before counting; window "four" keeps the remaining page.
  delete children.last().data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Main.Pages->count(), 1);
}

TEST_F(ChildWindow, TheActivePagesWindowLendsItsActionListsToTheMainForm) {
  auto* first = new TTestChild(QStringLiteral("first"));
  auto* second = new TTestChild(QStringLiteral("second"));
  TcxTabbedMDITabSheet* firstSheet = TcxTabbedMDITabSheet::Dock(Main.Pages, first);
  TcxTabbedMDITabSheet::Dock(Main.Pages, second);
  EXPECT_TRUE(Main.Lists.contains(second->GetObjectActions()));
  EXPECT_FALSE(Main.Lists.contains(first->GetObjectActions()));
  Main.Pages->setCurrentWidget(firstSheet);
  EXPECT_TRUE(Main.Lists.contains(first->GetObjectActions()));
  EXPECT_FALSE(Main.Lists.contains(second->GetObjectActions()));
  // The window is deleted while its page is the active one and its lists are merged into the main
  // form. They have to be withdrawn by then, because the loop below reads the parent of each list
  // still held.
  delete first;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Main.Lists.contains(nullptr));
  for (QActionGroup* list : Main.Lists) EXPECT_NE(list->parent(), nullptr);
}

TEST_F(ChildWindow, AFailingActionUpdateIsNotRetriedOnEveryIdlePass) {
  auto child = std::make_unique<TTestChild>();
  child->GetObjectActions()->UpdateActions();
  EXPECT_GT(child->Updates, 0);
  EXPECT_TRUE(child->GetRestorePositionAction()->isEnabled());
  child->FailUpdate = true;
  EXPECT_NO_THROW(child->GetObjectActions()->UpdateActions());
  // Taken after the failing pass. FailUpdate stays on, and a further call would raise the counter
  // before throwing, so an equal count means that the hook was not called at all.
  const int afterFailure = child->Updates;
  child->GetObjectActions()->UpdateActions();
  EXPECT_EQ(child->Updates, afterFailure);
}

TEST_F(ChildWindow, TheInitialPositionFillsTheMainClientAreaOnlyForANormalUncentredWindow) {
  Main.show();
  // The page control's area in screen coordinates, because the geometry of a separate top-level
  // window is given in those as well.
  const QRect area(Main.centralWidget()->mapToGlobal(QPoint(0, 0)), Main.centralWidget()->size());
  auto centred = std::make_unique<TTestChild>();
  centred->setGeometry(300, 300, 120, 90);
  centred->show();
  centred->SetPositionScreenCenter(true);
  centred->RestoreInitialPosition();
  EXPECT_EQ(centred->geometry(), QRect(300, 300, 120, 90));

  auto maximized = std::make_unique<TTestChild>();
  maximized->showMaximized();
  const QRect full = maximized->geometry();
  maximized->GetRestorePositionAction()->trigger();
  EXPECT_EQ(maximized->geometry(), full);
  maximized->GetObjectActions()->UpdateActions();
  EXPECT_FALSE(maximized->GetRestorePositionAction()->isVisible());

  // A fixed-size dialog border (no maximize button) stays as it is.
  auto child = std::make_unique<TTestChild>();
  child->setGeometry(300, 300, 120, 90);
  child->show();
  child->RestoreInitialPosition();
  EXPECT_EQ(child->geometry().topLeft(), QPoint(300, 300));
  // The same window was left in place just before, so the changed border is what now lets the
  // action move it.
  child->SetBorder(true, QSize(100, 80));
  child->GetObjectActions()->UpdateActions();
  EXPECT_TRUE(child->GetRestorePositionAction()->isEnabled());
  child->GetRestorePositionAction()->trigger();
  // One pixel in from the top left and six less each way: an area of 800 by 600 at (0, 0) gives
  // 794 by 594 at (1, 1).
  EXPECT_EQ(child->geometry(), QRect(area.left() + 1, area.top() + 1, area.width() - 6, area.height() - 6));
}

namespace {

// A target that takes tables only.
class TTableTarget : public TVGObject {
  VG_OBJECT(TTableTarget, TVGObject)
 public:
  TTableTarget() : TVGObject(nullptr) {}
  bool CanPaste(const QString& className) override { return className == QStringLiteral("TTable"); }
};

// Adds a text box and object copying to the test window. The texts to copy and the paste target
// are set by the test; without a target nothing can be pasted as an object.
class TClipboardChild : public TTestChild {
 public:
  TClipboardChild() {
    auto* layout = new QVBoxLayout(this);
    // The box is created without a parent; adding it to the window's layout makes it the window's
    // child, which then frees it.
    layout->addWidget(Edit = new QLineEdit);
  }
  bool CanCopy() override { return true; }
  TVGObject* GetPasteTarget() override { return Target; }
  bool GetCopyTexts(QString& objectText, QString& plainText) override {
    objectText = ObjectText;
    plainText = PlainText;
    // Either text alone is enough for a copy; only when both are empty is there nothing to copy.
    return !ObjectText.isEmpty() || !PlainText.isEmpty();
  }
  QLineEdit* Edit;
  TVGObject* Target = nullptr;
  QString ObjectText;
  QString PlainText;
};

// One level of an object path, class name before object name. Levels are joined with
// cPathLevelSeparator to reach an object inside another.
QString Path(const QString& className, const QString& name) {
  return className + cPathNameSeparator + name;
}

}  // namespace

TEST_F(ChildWindow, TheObjectClipboardCarriesPathsBesideTextAndPastesOnlyWhatTheTargetTakes) {
  TClipboardChild window;
  const QString table = Path("TDatabase", "main") + cPathLevelSeparator + Path("TTable", "orders");
  const QString view = Path("TDatabase", "main") + cPathLevelSeparator + Path("TView", "recent");
  // A carriage return parts the objects, one path to a line. Both paths start at the same
  // database, so it is the last level, TTable or TView, that tells them apart for the target.
  window.ObjectText = table + u'\r' + view;
  window.PlainText = QStringLiteral("orders\nrecent");
  window.Copy();
  EXPECT_TRUE(TfmDBAClipboard::HasObjectsOnClipboard());
  EXPECT_EQ(TfmDBAClipboard::ObjectTextOnClipboard(), window.ObjectText);
  EXPECT_EQ(QApplication::clipboard()->text(), window.PlainText);

  // Only the first object's kind decides, and only a target decides.
  TTableTarget target;
  // The clipboard already holds a table here; the answer is no only because Target is still null.
  EXPECT_FALSE(window.CanPaste());
  window.Target = &target;
  EXPECT_TRUE(window.CanPaste());
  // The same two objects in the other order: the view now comes first, and the table behind it
  // does not help. The empty plain text must leave no text format on the clipboard, which the
  // check below confirms.
  TfmDBAClipboard::PutOnClipboard(view + u'\r' + table, QString());
  EXPECT_FALSE(window.CanPaste());
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasText());
  TfmDBAClipboard::PutOnClipboard(u'\r' + table, QString());
  EXPECT_FALSE(window.CanPaste()) << "an empty first line names nothing";

  // Plain text without objects is pasted by the text paste into the focused box.
  window.show();
  QApplication::setActiveWindow(&window);
  // The box can only take the keyboard focus in an active window, and the text paste goes by the
  // focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.Edit->setFocus();
  // Replaces the whole clipboard content, so the object paths put there before are gone and Paste
  // is left with text alone.
  QApplication::clipboard()->setText(QStringLiteral("plain"));
  EXPECT_FALSE(TfmDBAClipboard::HasObjectsOnClipboard());
  window.Paste();
  EXPECT_EQ(window.Edit->text(), "plain");
}
