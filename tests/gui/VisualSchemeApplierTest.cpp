/*
 * Checks how a form is restyled under the current appearance scheme. One part records the order
 * and kind in which the walk visits a form's controls. The others make a scheme current, build a
 * form, call ApplyVisualScheme() and read back fonts, frames, delegates and the dynamic properties
 * in which the look is stored. The order matters: scheme options are set before
 * SetCurrentScheme(), and that before the form is styled. The current scheme and the style
 * controllers are shared by the tests, so the fixture resets the scheme before and after each one.
 */
#include "GUIStandards.h"
#include "GuiTestSupport.h"
#include "QLocalUtils.h"
#include "WizardInfoPanel.h"
#include "cxVerticalGrid.h"
#include "uException.h"
#include "uVisualSchemeApplier.h"
#include "ucxGUIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A frame class of the program (a plain container) and a panel class (a QFrame).
class TTestFrame : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
};

// A cell drawer of a form's own.
class TOwnDrawer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
};

// An edit that reports font changes through a signal, as a change handler would hear them.
class TNoisyEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
 signals:
  void Changed();

 protected:
  // The event arrives whether or not signals are blocked, but a blocked object drops the emit. The
  // count of Changed() therefore tells whether the restyling was done with signals blocked.
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange) emit Changed();
    QLineEdit::changeEvent(event);
  }
};

namespace {

// Differs from the standard font in family and size, so a control that kept it cannot be mistaken
// for a styled one.
const QFont kOwnFont(QStringLiteral("Courier"), 14);

// Looks at the effective font: a control with no font of its own reports the one inherited from
// its parent.
bool HasStandardFont(const QWidget* control) {
  return control->font().family() == GetStandardFontName() &&
         control->font().pointSize() == GetStandardFontSize();
}

// The look is stored as a dynamic property, so a control that was never given one has no valid
// value here.
bool HasLook(const QWidget* control) {
  return control->property(LookProperty::kLookAndFeelKind).isValid();
}

// A missing property reads as 0, so HasLook() is needed to tell "not set" from a kind whose value
// is 0.
int Kind(const QWidget* control) {
  return control->property(LookProperty::kLookAndFeelKind).toInt();
}

// Every test starts from the scheme the program starts with.
class VisualSchemeApplierTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScheme(); }
  void TearDown() override { ResetScheme(); }
  // The current scheme is global and outlives a test. Resetting it on both sides keeps a changed
  // scheme from leaking into the next test, even one outside this fixture.
  static void ResetScheme() {
    TAppearanceScheme office11;
    InitOffice11Scheme(&office11);
    SetCurrentScheme(&office11);
  }
};

// Records the kind each control is sent to.
class TRecordingVisitor : public TcxControlVisitor {
 public:
  // Entries of the form "kind:objectName" in the order of the calls, so one comparison checks the
  // kind, the order and the absence of extra visits.
  QStringList Visits;
  void VisitForm(QWidget* c) override { Record("form", c); }
  void VisitFrame(QWidget* c) override { Record("frame", c); }
  void VisitPanel(QFrame* c) override { Record("panel", c); }
  void VisitScrollBox(QScrollArea* c) override { Record("scrollbox", c); }
  void VisitLabel(QLabel* c) override { Record("label", c); }
  void VisitStaticText(QLabel* c) override { Record("statictext", c); }
  void VisitCxRadioButton(QRadioButton* c) override { Record("radio", c); }
  void VisitCxCheckBox(QCheckBox* c) override { Record("check", c); }
  void VisitCxRadioGroup(QGroupBox* c) override { Record("radiogroup", c); }
  void VisitCxListBox(QListView* c) override { Record("listbox", c); }
  void VisitCxTreeView(QTreeView* c) override { Record("treeview", c); }
  void VisitCxTreeList(QTreeView* c) override { Record("treelist", c); }
  void VisitCxGrid(QTableView* c) override { Record("grid", c); }
  void VisitCxVerticalGrid(QWidget* c) override { Record("verticalgrid", c); }
  void VisitCxEdit(QWidget* c) override { Record("edit", c); }
  void VisitCxGroupBox(QGroupBox* c) override { Record("groupbox", c); }
  void VisitStatusBar(QStatusBar* c) override { Record("statusbar", c); }
  void VisitCxPageControl(QTabWidget* c) override { Record("pagecontrol", c); }
  void VisitCxTabControl(QTabBar* c) override { Record("tabcontrol", c); }
  void VisitCxButton(QPushButton* c) override { Record("button", c); }
  void VisitNavBar(QToolBox* c) override { Record("navbar", c); }
  void VisitCxSplitter(QSplitter* c) override { Record("splitter", c); }
  void VisitCxScrollBar(QScrollBar* c) override { Record("scrollbar", c); }
  // The walk test expects no "other" entry, so a control that is not recognised shows up as a
  // difference in the list.
  void VisitAnyControl(QWidget* c) override { Record("other", c); }

 private:
  void Record(const char* kind, QWidget* control) {
    // The name is what identifies a control in the list. A part without a name that was visited by
    // mistake would appear as a kind with nothing after the colon.
    Visits << QString::fromLatin1(kind) + u':' + control->objectName();
  }
};

template <typename W>
W* Named(W* widget, const char* name) {
  // Returns the same pointer with its own type, so a widget can be named inside the expression
  // that creates it.
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The walk

TEST_F(VisualSchemeApplierTest, EachControlIsSentToTheVisitOfItsKindAndPartsAreNotVisited) {
  QWidget form;
  form.setObjectName("form");
  auto* panel = Named(new QFrame(&form), "panel");
  Named(new QLabel("plain", panel), "label");
  auto* framed = Named(new QLabel("framed", panel), "static");
  // The frame shape alone decides: a label with a border is visited as static text, one without as
  // a label.
  framed->setFrameShape(QFrame::Box);
  Named(new TTestFrame(&form), "frame");
  auto* scroll = Named(new QScrollArea(&form), "scroll");
  // The scroll area puts the button inside its viewport. The button must be visited, but the
  // viewport in between must not be.
  scroll->setWidget(Named(new QPushButton("inside"), "inside"));
  Named(new QRadioButton(&form), "radio");
  Named(new QCheckBox(&form), "check");
  // A group box that holds a radio button counts as a radio group, while the next one, with a line
  // edit inside, is an ordinary group box.
  auto* radios = Named(new QGroupBox(&form), "radios");
  Named(new QRadioButton(radios), "r1");
  auto* group = Named(new QGroupBox(&form), "group");
  Named(new QLineEdit(group), "line");
  Named(new QListWidget(&form), "list");
  auto* treeView = Named(new QTreeWidget(&form), "tree");
  // Hiding the header is what makes this a tree view. The next QTreeWidget keeps its header and is
  // visited as a tree list.
  treeView->setHeaderHidden(true);
  Named(new QTreeWidget(&form), "treelist");
  Named(new QTableWidget(&form), "table");
  Named(new TcxVerticalGrid(&form), "vgrid");
  Named(new QComboBox(&form), "combo");
  Named(new QSpinBox(&form), "spin");
  Named(new QPlainTextEdit(&form), "memo");
  Named(new QStatusBar(&form), "status");
  auto* pages = Named(new QTabWidget(&form), "pages");
  // A page is a plain QWidget, so it is visited as a frame, right after its page control.
  pages->addTab(Named(new QWidget, "page1"), "One");
  Named(new QTabBar(&form), "tabs");
  auto* splitter = Named(new QSplitter(&form), "split");
  splitter->addWidget(Named(new QLabel("pane"), "pane"));
  Named(new QToolBox(&form), "nav");
  Named(new QScrollBar(&form), "bar");
  // A dialog is a window of its own even with a parent. It must not be entered from the form, so
  // its name is absent from the list below.
  Named(new QDialog(&form), "childwindow");

  TRecordingVisitor visitor;
  Traverse(&visitor, &form);
  // A parent comes before its children, and siblings follow in the order of creation. The edit
  // inside the spin box and the tab bar inside the tab widget are parts of their control and do
  // not appear.
  EXPECT_EQ(visitor.Visits.join(' '),
            "form:form panel:panel label:label statictext:static frame:frame scrollbox:scroll button:inside "
            "radio:radio check:check radiogroup:radios radio:r1 groupbox:group edit:line listbox:list "
            "treeview:tree treelist:treelist grid:table verticalgrid:vgrid edit:combo edit:spin edit:memo "
            "statusbar:status pagecontrol:pages frame:page1 tabcontrol:tabs splitter:split label:pane "
            "navbar:nav scrollbar:bar");
  EXPECT_THROW(Traverse(&visitor, nullptr), EAssertionFailed);
}

// ---------------------------------------------------------------------------------------------------
// Opting out through the tag

struct TTagCase {
  // Given to the frame and also to the label and the button inside it.
  int Tag;
  // True when the controls keep the font they had before styling.
  bool KeepsFonts;
  // True when the button still receives the look properties, which does not depend on the font
  // alone: tag 4000 keeps the fonts and gets the look.
  bool GetsLook;
};

// Derives from the fixture, so each tag value runs from the reset scheme.
class TagOptOutTest : public VisualSchemeApplierTest, public ::testing::WithParamInterface<TTagCase> {};

TEST_P(TagOptOutTest, TheTagKeepsTheLookOrTheFontsOfAControlAndWhatIsInside) {
  const TTagCase c = GetParam();
  QWidget form;
  // The children set no font and inherit this one, so a control that is left alone reports
  // kOwnFont.
  form.setFont(kOwnFont);
  auto* tagged = new QFrame(&form);
  auto* label = new QLabel("tagged label", tagged);
  auto* button = new QPushButton("tagged button", tagged);
  for (QWidget* control :
       {static_cast<QWidget*>(tagged), static_cast<QWidget*>(label), static_cast<QWidget*>(button)})
    SetComponentTag(control, c.Tag);
  auto* other = new QFrame(&form);
  auto* sibling = new QLabel("sibling", other);

  ApplyVisualScheme(&form);
  // For example, 6000 div 1000 is 6, which is 2 + 4: neither look nor font is touched. 999 div
  // 1000 is 0, so that tag opts out of nothing and the standard font is expected.
  EXPECT_EQ(label->font(), c.KeepsFonts ? kOwnFont : QFont(GetStandardFontName(), GetStandardFontSize()));
  EXPECT_EQ(!HasStandardFont(button), c.KeepsFonts);
  // With flag 2 the control is not visited, so it gets neither look nor font. With flag 4 alone it
  // is visited and just the font step is left out.
  EXPECT_EQ(HasLook(button), c.GetsLook);
  EXPECT_TRUE(HasStandardFont(sibling)) << "controls outside the tagged one are styled";
}

// flags = tag div 1000: 2 keeps the look (nothing is visited), 4 keeps the fonts, 1 opts out of
// nothing.
INSTANTIATE_TEST_SUITE_P(Tags, TagOptOutTest,
                         ::testing::Values(TTagCase{0, false, true}, TTagCase{1000, false, true},
                                           TTagCase{2000, true, false}, TTagCase{4000, true, true},
                                           TTagCase{6000, true, false}, TTagCase{999, false, true}),
                         [](const auto& info) { return "Tag" + std::to_string(info.param.Tag); });

// ---------------------------------------------------------------------------------------------------
// What the applier sets

TEST_F(VisualSchemeApplierTest, TaggedOrTablessPageControlsKeepTheirTabLookButTabControlsTakeTheKind) {
  TAppearanceScheme scheme;
  InitOffice11Scheme(&scheme, false);
  scheme.GetTabCtrlOptions()->Kind = lfFlat;
  scheme.GetTabCtrlOptions()->Multiline = true;
  scheme.GetTabCtrlOptions()->HotTrack = true;
  SetCurrentScheme(&scheme);

  QWidget form;
  form.setFont(kOwnFont);
  auto* plain = new QTabWidget(&form);
  auto* tagged = new QTabWidget(&form);
  // 5 div 1000 is 0, so this tag sets no opt-out flag. For a page control a tag other than 0 is
  // still enough to keep its tab look.
  SetComponentTag(tagged, 5);
  auto* tabless = new QTabWidget(&form);
  // The form is never shown, so no tab bar here is visible. The explicit hide() is what sets this
  // one apart from the others.
  tabless->tabBar()->hide();
  auto* tabs = new QTabBar(&form);
  tabs->addTab("One");
  SetComponentTag(tabs, 5);
  for (QTabWidget* pages : {plain, tagged, tabless}) pages->addTab(new QWidget, "Page");

  ApplyVisualScheme(&form);
  EXPECT_EQ(Kind(plain), lfFlat);
  EXPECT_TRUE(plain->property(LookProperty::kMultiline).toBool());
  EXPECT_TRUE(plain->property(LookProperty::kHotTrack).toBool());
  for (QTabWidget* pages : {tagged, tabless}) {
    // Keeping the tab look does not keep the font: both page controls still take the standard one.
    EXPECT_TRUE(HasStandardFont(pages));
    EXPECT_FALSE(HasLook(pages));
    EXPECT_FALSE(pages->property(LookProperty::kMultiline).isValid());
  }
  EXPECT_TRUE(HasStandardFont(tabs));
  EXPECT_EQ(Kind(tabs), lfFlat) << "a tab control takes the kind before the tag is looked at";
  // The tag does stop the remaining tab options, although the scheme asks for multiline tabs.
  EXPECT_FALSE(tabs->property(LookProperty::kMultiline).isValid());
}

TEST_F(VisualSchemeApplierTest, TreesGridsAndVerticalGrids) {
  TAppearanceScheme scheme;
  InitOffice11Scheme(&scheme, false);
  scheme.GetTreeListOptions()->Kind = lfStandard;
  scheme.GetTreeListOptions()->NativeStyle = false;
  scheme.GetTreeListOptions()->HideSelection = true;
  SetCurrentScheme(&scheme);

  QWidget form;
  auto* plainTree = new QTreeWidget(&form);
  auto* drawnTree = new QTreeWidget(&form);
  auto* ownDrawer = new TOwnDrawer(drawnTree);
  // setItemDelegate() does not take ownership. The tree owns the drawer because it was passed as
  // its parent.
  drawnTree->setItemDelegate(ownDrawer);
  auto* table = new QTableWidget(&form);
  auto* grid = new TcxVerticalGrid(&form);
  auto* treeView = new QTreeWidget(&form);
  treeView->setHeaderHidden(true);

  ApplyVisualScheme(&form);
  // A tree without a drawer of its own gets the delegate of the scheme. The cast fails on the
  // default Qt delegate, so this shows that it was replaced.
  EXPECT_TRUE(qobject_cast<TSchemeItemDelegate*>(plainTree->itemDelegate()));
  EXPECT_TRUE(qobject_cast<TTreeViewItemDelegate*>(treeView->itemDelegate()))
      << "tree views draw their selection";
  EXPECT_EQ(drawnTree->itemDelegate(), ownDrawer) << "a tree list with a drawer of its own keeps it";
  EXPECT_EQ(Kind(plainTree), lfStandard);
  // The standard kind without native style is drawn as a sunken panel.
  EXPECT_EQ(plainTree->frameStyle(), QFrame::Panel | QFrame::Sunken);
  EXPECT_TRUE(plainTree->property(LookProperty::kHideSelection).toBool());
  EXPECT_TRUE(plainTree->property(LookProperty::kHideFocus).toBool());
  EXPECT_FALSE(plainTree->tabKeyNavigation());
  EXPECT_EQ(Kind(table), lfStandard);
  EXPECT_TRUE(HasStandardFont(table));

  // A vertical grid ends ultra-flat and native whatever the scheme says.
  EXPECT_EQ(Kind(grid), lfUltraFlat);
  EXPECT_TRUE(grid->property(LookProperty::kNativeStyle).toBool());
  EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
  EXPECT_EQ(grid->frameStyle(), QFrame::StyledPanel | QFrame::Sunken);
}

TEST_F(VisualSchemeApplierTest, EditsAreStyledQuietlyAndFollowTheEditStyleController) {
  QWidget form;
  auto* noisy = new TNoisyEdit(&form);
  // Taller than a styled edit, so that the height of 21 expected below must come from the applier.
  noisy->resize(100, 40);
  int changes = 0;
  QObject::connect(noisy, &TNoisyEdit::Changed, [&changes] { ++changes; });
  auto* password = new QLineEdit(&form);
  password->setEchoMode(QLineEdit::Password);
  password->setFont(kOwnFont);
  auto* memo = new QPlainTextEdit(&form);
  memo->resize(100, 80);
  // The edit inside has its size managed by a layout, unlike the ones placed directly on the form.
  // It must be linked to the controller all the same.
  auto* holder = new QWidget(&form);
  auto* laidOut = new QLineEdit(holder);
  (new QHBoxLayout(holder))->addWidget(laidOut);
  auto* spin = new QSpinBox(&form);

  ApplyVisualScheme(&form);
  EXPECT_EQ(changes, 0) << "no change handler hears of the restyling";
  EXPECT_TRUE(HasStandardFont(noisy));
  // Signals must be unblocked again afterwards, or the edit would stay silent for its real
  // handlers.
  EXPECT_FALSE(noisy->signalsBlocked());
  EXPECT_EQ(noisy->height(), 21);
  EXPECT_EQ(memo->height(), 80) << "memos keep their height";
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->font(), kOwnFont) << "a password edit gets the password style instead of the font";
  EXPECT_TRUE(GetEditStyleController()->IsLinked(laidOut));
  EXPECT_TRUE(GetEditStyleController()->IsLinked(spin));
  // The spin box is linked as a whole. Its inner line edit is found with findChild() because the
  // test did not create it.
  EXPECT_FALSE(GetEditStyleController()->IsLinked(spin->findChild<QLineEdit*>())) << "parts are not visited";
  EXPECT_TRUE(noisy->hasFrame());
  EXPECT_EQ(memo->frameStyle(), QFrame::StyledPanel | QFrame::Plain) << "ultra-flat border";

  // A new current scheme reaches the linked edits through the controller.
  TAppearanceScheme borderless;
  InitOffice11Scheme(&borderless, false);
  borderless.GetEditCtrlOptions()->BorderStyle = ebsNone;
  // ApplyVisualScheme() is not called again. The edits change because they were linked to the
  // controller in the first pass.
  SetCurrentScheme(&borderless);
  EXPECT_FALSE(noisy->hasFrame());
  EXPECT_FALSE(spin->hasFrame());
  EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(GetEditStyleController()->BorderStyle, ebsNone);
  // Just the edit options were changed in this scheme, so the check-box controller keeps the
  // border it had.
  EXPECT_EQ(GetCheckBoxStyleController()->BorderStyle, ebsUltraFlat)
      << "check boxes follow their own options";
}

TEST_F(VisualSchemeApplierTest, ButtonsRadioButtonsGroupBoxesAndTheRest) {
  TAppearanceScheme scheme;
  InitOffice11Scheme(&scheme, false);
  scheme.GetCheckBoxOptions()->BorderStyle = ebsThick;
  scheme.GetCheckBoxOptions()->NativeStyle = true;
  scheme.GetGroupBoxOptions()->Kind = lfStandard;
  scheme.GetButtonOptions()->Kind = lfOffice11;
  scheme.GetBarOptions()->BarStyle = bmsXP;
  scheme.GetSplitterOptions()->HotZone = hzMedia9;
  scheme.GetSplitterOptions()->HotZoneDrag = false;
  scheme.GetNavBarOptions()->Border = true;
  SetCurrentScheme(&scheme);

  QWidget form;
  auto* radio = new QRadioButton(&form);
  auto* check = new QCheckBox(&form);
  auto* group = new QGroupBox(&form);
  // The group holds a label and no radio button, so it is treated as an ordinary group box.
  new QLabel("in group", group);
  auto* button = new QPushButton(&form);
  auto* status = new QStatusBar(&form);
  auto* splitter = new QSplitter(&form);
  auto* nav = new QToolBox(&form);
  // Turned on first, so that finding it off below shows the applier's work and not the default.
  nav->setAcceptDrops(true);
  auto* info = new TWizardInfoPanel(&form);
  // The panel has a second font for its comments, which styling the widget's own font would not
  // reach.
  info->SetCommentsFont(kOwnFont);

  ApplyVisualScheme(&form);
  // Some options are translated into another scale: the thick border becomes the flat kind here,
  // the standard kind of the group box becomes a 3D border, and the XP bar style becomes the XP
  // paint style of the status bar.
  EXPECT_EQ(Kind(radio), lfFlat) << "a thick check-box border";
  EXPECT_TRUE(radio->property(LookProperty::kNativeStyle).toBool());
  EXPECT_TRUE(GetCheckBoxStyleController()->IsLinked(check));
  EXPECT_EQ(group->property(LookProperty::kBorderStyle).toInt(), ebs3D);
  EXPECT_TRUE(GetEditStyleController()->IsLinked(group));
  EXPECT_EQ(Kind(button), lfOffice11);
  EXPECT_FALSE(button->property(LookProperty::kSystemPaint).toBool());
  EXPECT_EQ(status->property(LookProperty::kPaintStyle).toInt(), stpsXP);
  EXPECT_EQ(splitter->property(LookProperty::kHotZoneStyle).toInt(), hzMedia9);
  EXPECT_FALSE(splitter->property(LookProperty::kAllowHotZoneDrag).toBool());
  EXPECT_FALSE(nav->acceptDrops());
  EXPECT_EQ(nav->frameShape(), QFrame::Box);
  EXPECT_TRUE(HasStandardFont(info));
  EXPECT_EQ(info->GetCommentsFont().family(), GetStandardFontName());
  EXPECT_EQ(info->GetCommentsFont().pointSize(), GetStandardFontSize());
  // The list type is spelled out because the pointers are of different classes and a bare braced
  // list would have no common type to deduce.
  for (QWidget* control : std::initializer_list<QWidget*>{radio, check, group, button, status, nav})
    EXPECT_TRUE(HasStandardFont(control)) << control->metaObject()->className();

  // The scheme and the edit style controller are both required, and a null for either is refused
  // in the constructor.
  EXPECT_THROW(
      TVisualSchemeApplier(nullptr, GetEditStyleController(), GetCheckBoxStyleController(), 1, {}, {}),
      EAssertionFailed);
  EXPECT_THROW(TVisualSchemeApplier(&scheme, nullptr, GetCheckBoxStyleController(), 1, {}, {}),
               EAssertionFailed);
}

TEST_F(VisualSchemeApplierTest, StandardFontsKeepANameThatDiffersOnlyInCase) {
  QFont font(QStringLiteral("tahoma"), 12);
  // The size goes from 12 to 8, but the family already matches apart from case and is left as
  // written.
  ApplyStandardFont(&font, 1);
  EXPECT_EQ(font.family(), "tahoma");
  EXPECT_EQ(font.pointSize(), 8);
  QFont other(QStringLiteral("Courier"), 8);
  // Here the family really differs, so it is replaced although the size is already 8.
  ApplySecondStandardFont(&other, 1);
  EXPECT_EQ(other.family(), GetSecondStandardFontName());
  EXPECT_THROW(ApplyStandardFont(nullptr, 1), EAssertionFailed);
}

TEST_F(VisualSchemeApplierTest, AFormUnderEachPredefinedScheme) {
  TAppearanceOptions options;
  // Goes through the predefined schemes by index, with a new form for each, so nothing set under
  // one scheme carries over to the next.
  for (int i = 0; i < options.GetSchemes()->GetCount(); ++i) {
    SetCurrentScheme(options.GetSchemes()->GetItem(i));
    QWidget form;
    form.setWindowTitle(options.GetSchemes()->GetItem(i)->GetSchemeName());
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(new QLabel("Source connection"));
    layout->addWidget(new QLineEdit("localhost"));
    auto* password = new QLineEdit("secret");
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(password);
    auto* group = new QGroupBox("Options");
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QCheckBox("Trim values"));
    groupLayout->addWidget(new QRadioButton("Compare as text"));
    layout->addWidget(group);
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({"Table", "Key"});
    new QTreeWidgetItem(tree, QStringList{"CUSTOMERS", "ID"});
    layout->addWidget(tree);
    // The buttons have no parent until this layout is added to the form's layout, which hands them
    // to the form. The form is on the stack and deletes them with it.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton("OK"));
    buttons->addWidget(new QPushButton("Cancel"));
    layout->addLayout(buttons);
    form.resize(320, 360);
    ApplyVisualScheme(&form);
    // Saves one image per scheme, named by index from "scheme-0" on. What is checked is that the
    // image is saved, not how the form looks.
    EXPECT_TRUE(SaveGrab(&form, QStringLiteral("scheme-%1").arg(i)));
  }
}

#include "VisualSchemeApplierTest.moc"
