// The base frames: their actions on the hosting form, shortcuts that follow the focus, context
// menus built from action tags, construction and border painting.
#include "GuiTestSupport.h"
#include "QLocalUtils.h"
#include "VGMisc.h"
#include "fruAppBase.h"
#include "fuAppBase.h"
#include "uActionList.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A frame with an edit and a grid, and actions made by the test.
class TActionFrame : public TfrmAppBase {
  Q_OBJECT
 public:
  explicit TActionFrame(QWidget* owner = nullptr) : TfrmAppBase(owner) {
    auto* layout = new QVBoxLayout(this);
    Edit = new QLineEdit(this);
    Grid = new QTreeView(this);
    layout->addWidget(Edit);
    layout->addWidget(Grid);
  }
  QAction* Add(const QString& caption, int tag, const QString& category = QString()) {
    QAction* action = AddListAction(alFrame, caption);
    SetComponentTag(action, tag);
    SetActionCategory(action, category);
    return action;
  }
  void InitializeFrame() override { ++Initialized; }
  void ApplyAppearance() override {
    Steps << "appearance";
    TfrmAppBase::ApplyAppearance();
  }
  void BeforeShowPopupMenu() override { ++MenusBuilt; }
  bool GetDrawBorder() override { return DrawBorder; }
  bool ActionsIgnoreFocus() override { return IgnoreFocus; }
  bool ShortCutsFollowFocus() override { return FollowFocus; }

  QLineEdit* Edit;
  QTreeView* Grid;
  QStringList Steps;
  int Initialized = 0;
  int MenusBuilt = 0;
  bool DrawBorder = false;
  bool IgnoreFocus = true;
  bool FollowFocus = true;
};

// The texts of a menu's visible entries: "-" for a separator, "name>" followed by the entries of a
// submenu in brackets.
QStringList MenuShape(const QMenu* menu) {
  QStringList shape;
  for (QAction* item : menu->actions()) {
    if (!item->isVisible()) continue;
    if (item->isSeparator())
      shape << "-";
    else if (item->menu())
      shape << item->text() + ">[" + MenuShape(item->menu()).join(u',') + "]";
    else
      shape << item->text() + (item->isCheckable() ? "(check)" : "");
  }
  return shape;
}

void Activate(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Context menus

TEST(BaseFramesTest, PopupMenuIsBuiltFromTheActionTags) {
  struct Case {
    const char* name;
    QList<std::tuple<QString, int, QString>> actions;  // caption, tag, category
    QStringList shape;
  };
  const QList<Case> cases = {
      {"plain and hidden", {{"Copy", 0, ""}, {"Secret", 8, ""}, {"Paste", 1, ""}}, {"Copy", "-", "Paste"}},
      {"check button", {{"Word wrap", 2, ""}}, {"Word wrap(check)"}},
      // Tag 17 opens the category's submenu and starts a group; the next toggle closes it and
      // goes to the top level itself.
      {"category submenu",
       {{"Copy", 0, ""},
        {"As CSV", 17, "Export"},
        {"As HTML", 0, "Export"},
        {"Print", 16, "Export"},
        {"Close", 0, ""}},
       {"Copy", "-", "Export>[As CSV,As HTML]", "Print", "Close"}},
      // A toggle whose category no visible action has, or that has no category, stays put.
      {"toggle without category", {{"Copy", 16, ""}, {"Paste", 0, ""}}, {"Copy", "Paste"}},
      {"hidden opener", {{"Hidden", 24, "Export"}, {"As CSV", 0, "Export"}}, {"Export>[As CSV]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* frame = CreateFrame<TActionFrame>();
    for (const auto& [caption, tag, category] : c.actions) frame->Add(caption, tag, category);
    QMenu menu;
    frame->BuildPopupMenu(&menu);
    EXPECT_EQ(MenuShape(&menu), c.shape);
    delete frame;
  }
}

TEST(BaseFramesTest, TheKeyboardMenuKeyOpensTheBuiltMenuAndARightClickDoesNot) {
  auto form = CreateForm<TfmAppBase>();
  auto* layout = new QVBoxLayout(form.get());
  auto* frame = CreateFrame<TActionFrame>(form.get());
  layout->addWidget(frame);
  Activate(form.get());

  // No actions: no menu at all.
  QContextMenuEvent empty(QContextMenuEvent::Keyboard, QPoint(5, 5), frame->Grid->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(frame->Grid, &empty);
  EXPECT_EQ(frame->MenusBuilt, 0);

  QAction* refresh = frame->Add("Refresh", 0);
  int runs = 0;
  QObject::connect(refresh, &QAction::triggered, [&runs] { ++runs; });
  QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5), frame->Grid->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(frame->Grid, &mouse);
  EXPECT_EQ(frame->MenusBuilt, 0);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), frame->Grid->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(frame->Grid, &key);
  EXPECT_EQ(frame->MenusBuilt, 1);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  EXPECT_EQ(MenuShape(menu), QStringList({"Refresh"}));
  SaveGrab(menu, "FramePopupMenu");
  QPointer<QMenu> built = menu;
  menu->actions().first()->trigger();
  menu->hide();
  EXPECT_EQ(runs, 1);
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(built.isNull());

  // An assigned popup menu is shown instead of a built one.
  QMenu own;
  own.addAction("Own item");
  frame->SetPopupMenu(&own);
  EXPECT_TRUE(frame->HasPopupMenu());
  frame->ShowPopupMenu(false);
  EXPECT_EQ(QApplication::activePopupWidget(), &own);
  EXPECT_EQ(frame->MenusBuilt, 1);
  own.hide();
}

// ---------------------------------------------------------------------------------------------------
// Actions on the hosting form

TEST(BaseFramesTest, FrameActionsJoinTheFormTheFrameIsOnAndFollowItWhenItMoves) {
  auto first = CreateForm<TfmAppBase>();
  auto second = CreateForm<TfmAppBase>();
  auto* frame = CreateFrame<TActionFrame>();
  QAction* refresh = frame->Add("Refresh", 0);
  refresh->setShortcut(Qt::Key_F5);
  int runs = 0;
  QObject::connect(refresh, &QAction::triggered, [&runs] { ++runs; });

  auto* layout = new QVBoxLayout(first.get());
  auto* elsewhere = new QLineEdit(first.get());
  layout->addWidget(elsewhere);
  frame->setParent(first.get());
  layout->addWidget(frame);
  EXPECT_TRUE(first->actions().contains(refresh));
  EXPECT_EQ(refresh->shortcutContext(), Qt::WidgetWithChildrenShortcut);

  // The shortcut works with the focus anywhere on the form.
  Activate(first.get());
  elsewhere->setFocus();
  QTest::keyClick(elsewhere, Qt::Key_F5);
  EXPECT_EQ(runs, 1);

  frame->setParent(second.get());
  EXPECT_FALSE(first->actions().contains(refresh));
  EXPECT_TRUE(second->actions().contains(refresh));
  QTest::keyClick(elsewhere, Qt::Key_F5);
  EXPECT_EQ(runs, 1);

  // A frame that goes away leaves its form.
  delete frame;
  EXPECT_TRUE(std::none_of(second->actions().begin(), second->actions().end(),
                           [](QAction* a) { return a->text() == "Refresh"; }));
}

TEST(BaseFramesTest, ShortcutsFollowTheFocusWhenTheFrameAsksForIt) {
  auto form = CreateForm<TfmAppBase>();
  auto* layout = new QVBoxLayout(form.get());
  auto* outside = new QTreeView(form.get());
  layout->addWidget(outside);
  auto* frame = CreateFrame<TActionFrame>(form.get());
  layout->addWidget(frame);
  frame->IgnoreFocus = false;
  QAction* find = frame->Add("Find", 0);
  find->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3)});
  Activate(form.get());

  // In the grid of the frame: the shortcuts are there.
  frame->Grid->setFocus();
  frame->UpdateActions();
  EXPECT_EQ(find->shortcuts().size(), 2);
  // In its edit they step aside, and outside the frame as well.
  frame->Edit->setFocus();
  frame->UpdateActions();
  EXPECT_TRUE(find->shortcuts().isEmpty());
  outside->setFocus();
  frame->UpdateActions();
  EXPECT_TRUE(find->shortcuts().isEmpty());
  // Back in the grid, shortcut and secondary shortcut return.
  frame->Grid->setFocus();
  frame->UpdateActions();
  EXPECT_EQ(find->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3)}));

  // The program's own update pass does the same after the focus moved.
  frame->Edit->setFocus();
  QTest::mouseClick(frame->Edit, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(find->shortcuts().isEmpty());

  // Without following the focus, the actions are enabled only with the focus in the frame.
  frame->FollowFocus = false;
  frame->Grid->setFocus();
  find->setEnabled(true);
  frame->UpdateActions();
  EXPECT_TRUE(find->isEnabled());
  outside->setFocus();
  frame->UpdateActions();
  EXPECT_FALSE(find->isEnabled());
  frame->Grid->setFocus();
  frame->UpdateActions();
  EXPECT_FALSE(find->isEnabled());  // never switched on here
}

TEST(BaseFramesTest, SuspendingTwiceAndRestoringOnceGivesBackTheFirstShortcut) {
  QAction action("Run");
  action.setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return)});
  TActionShortCutHolder holder;
  holder.RestoreShortCuts(&action);  // never suspended: nothing
  EXPECT_EQ(action.shortcuts().size(), 2);
  holder.SuspendShortCuts(&action);
  action.setShortcut(Qt::Key_F2);  // set meanwhile, then suspended again
  holder.SuspendShortCuts(&action);
  EXPECT_TRUE(holder.IsSuspended(&action));
  holder.RestoreShortCuts(&action);
  EXPECT_EQ(action.shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return)}));
  EXPECT_FALSE(holder.IsSuspended(&action));
}

// ---------------------------------------------------------------------------------------------------
// Construction, environment, tags, border

TEST(BaseFramesTest, ConstructionAppliesTheLookAndOptionsToTheFrameAndTheFramesInside) {
  auto* outer = CreateFrame<TActionFrame>();
  auto* inner = CreateFrame<TActionFrame>(outer);
  EXPECT_EQ(inner->Initialized, 1);
  EXPECT_EQ(outer->Steps, QStringList({"appearance"}));
  outer->ApplyOptions();
  EXPECT_EQ(outer->Initialized, 2);
  // A form that re-applies its options reaches frames at any depth.
  auto form = CreateForm<TfmAppBase>();
  outer->setParent(form.get());
  form->ApplyOptions();
  EXPECT_EQ(outer->Initialized, 3);
  EXPECT_EQ(inner->Initialized, 2);
}

TEST(BaseFramesTest, EnvironmentInfoIsTheHostingFormsOne) {
  auto* frame = CreateFrame<TActionFrame>();
  EXPECT_EQ(frame->GetEnvironmentInfo(), nullptr);
  auto form = CreateForm<TfmAppBase>();
  frame->setParent(form.get());
  EXPECT_EQ(frame->GetEnvironmentInfo(), form->GetEnvironmentInfo());
  auto other = CreateForm<TfmAppBase>();
  frame->setParent(other.get());
  EXPECT_EQ(frame->GetEnvironmentInfo(), other->GetEnvironmentInfo());
}

TEST(BaseFramesTest, MenuFlagsAndPictureActions) {
  auto* frame = CreateFrame<TActionFrame>();
  QAction* copy = frame->Add("Copy", 0);
  SetActionMenuFlags(copy, {amfBeginGroup, amfCategoryToggle});
  EXPECT_EQ(GetComponentTag(copy), 17);
  SetActionMenuFlags(copy, {amfHidden});
  EXPECT_EQ(GetComponentTag(copy), 8);

  EXPECT_FALSE(HasEnabledImageActions(frame));
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  copy->setIcon(QIcon(picture));
  EXPECT_TRUE(ActionShowsImage(copy));
  EXPECT_TRUE(HasEnabledImageActions(frame));
  copy->setEnabled(false);
  EXPECT_FALSE(HasEnabledImageActions(frame));
  copy->setEnabled(true);
  SetActionMenuFlags(copy, {amfNoImageBar});
  EXPECT_FALSE(ActionShowsImage(copy));
  EXPECT_FALSE(HasEnabledImageActions(frame));
  delete frame;
}

TEST(BaseFramesTest, BorderIsPaintedOnlyWhenAsked) {
  auto* frame = CreateFrame<TActionFrame>();
  frame->resize(60, 40);
  frame->setAutoFillBackground(true);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, Qt::white);
  frame->setPalette(palette);
  EXPECT_EQ(frame->grab().toImage().pixelColor(0, 0), QColor(Qt::white));
  frame->DrawBorder = true;
  const QImage image = frame->grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
  delete frame;
}

#include "BaseFramesTest.moc"
