/*
 * Chooses the visitor operation for a widget and walks a widget tree, visiting a parent before its
 * children. Traverse asks CanVisit, calls VisitControl and then recurses into the widgets that
 * GetChildControls returns. VisitControl picks one operation by Qt class, and TcxControlVisitor
 * tries its own kinds before it falls back on the base dispatch. The default operations only hand
 * the widget to a more general one, ending in the empty VisitAnyControl.
 */
#include "uControlVisitor.h"

#include "uException.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeView>

namespace {

// The nearest class of the Qt library (or of another library with Qt's naming) that the control
// belongs to: classes of this program start with "T".
const QMetaObject* LibraryClass(const QWidget* control) {
  // Climbs from the real class towards QObject and stops at the first name that begins with Q. A
  // class TMyPanel derived from QFrame gives QFrame, while a QLabel gives QLabel at once.
  const QMetaObject* meta = control->metaObject();
  while (meta->superClass() && meta->className()[0] != 'Q') meta = meta->superClass();
  return meta;
}

bool IsPanel(QWidget* control) {
  // Compares the exact class instead of casting: QLabel, QSplitter and QScrollArea also derive
  // from QFrame and would otherwise count as panels.
  return LibraryClass(control) == &QFrame::staticMetaObject;
}

bool IsFrame(QWidget* control) {
  // The same exact comparison keeps out widgets with a Qt class of their own, such as QGroupBox or
  // QTabWidget.
  return !control->isWindow() && LibraryClass(control) == &QWidget::staticMetaObject;
}

bool IsMemo(QWidget* control) {
  return qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control);
}

bool IsEdit(QWidget* control) {
  return qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
         qobject_cast<QAbstractSpinBox*>(control) || IsMemo(control);
}

// Controls whose children are parts of their own.
bool IsSingleControl(QWidget* control) {
  return qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control) || IsEdit(control) ||
         qobject_cast<QAbstractItemView*>(control) || qobject_cast<QTabBar*>(control) ||
         qobject_cast<QAbstractSlider*>(control) || qobject_cast<QProgressBar*>(control);
}

void AddChildWidgets(QList<QWidget*>& list, QWidget* parent) {
  // children() also returns layouts and other objects that are no widgets, so the type is tested
  // before the cast. A dialog whose parent is this widget is a window and is left out.
  for (QObject* child : parent->children())
    if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
      list << static_cast<QWidget*>(child);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TControlVisitor

bool TControlVisitor::CanVisit(QWidget*) {
  return true;
}

void TControlVisitor::VisitControl(QWidget* control) {
  // The window test has to come first, or a top-level QFrame would go to VisitPanel. A widget that
  // matches no branch, such as a QGroupBox here, gets no operation, yet Traverse still goes on to
  // its children.
  if (control->isWindow())
    VisitForm(control);
  else if (IsPanel(control))
    VisitPanel(static_cast<QFrame*>(control));
  else if (IsFrame(control))
    VisitFrame(control);
  else if (auto* scrollBox = qobject_cast<QScrollArea*>(control))
    VisitScrollBox(scrollBox);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->frameShape() != QFrame::NoFrame ? VisitStaticText(label) : VisitLabel(label);
  else if (auto* radioButton = qobject_cast<QRadioButton*>(control))
    VisitRadioButton(radioButton);
  else if (auto* button = qobject_cast<QPushButton*>(control))
    VisitButton(button);
  else if (IsMemo(control))
    VisitMemo(control);
}

void TControlVisitor::VisitAnyControl(QWidget*) {}

void TControlVisitor::VisitWinControl(QWidget* control) {
  // Labels and static texts skip this step and go straight to VisitAnyControl, so an override of
  // VisitWinControl does not see them.
  VisitAnyControl(control);
}

void TControlVisitor::VisitForm(QWidget* form) {
  VisitWinControl(form);
}

void TControlVisitor::VisitFrame(QWidget* frame) {
  VisitWinControl(frame);
}

void TControlVisitor::VisitScrollBox(QScrollArea* scrollBox) {
  VisitWinControl(scrollBox);
}

void TControlVisitor::VisitLabel(QLabel* label) {
  VisitAnyControl(label);
}

void TControlVisitor::VisitStaticText(QLabel* staticText) {
  VisitAnyControl(staticText);
}

void TControlVisitor::VisitRadioButton(QRadioButton* radioButton) {
  VisitWinControl(radioButton);
}

void TControlVisitor::VisitButton(QAbstractButton* button) {
  VisitWinControl(button);
}

void TControlVisitor::VisitMemo(QWidget* memo) {
  VisitWinControl(memo);
}

void TControlVisitor::VisitPanel(QFrame* panel) {
  VisitWinControl(panel);
}

// ---------------------------------------------------------------------------------------------------
// TcxControlVisitor

void TcxControlVisitor::VisitControl(QWidget* control) {
  auto* groupBox = qobject_cast<QGroupBox*>(control);
  // The bar of a QTabWidget fails the parent test below and ends in the base dispatch, which has
  // no branch for tab bars.
  auto* tabBar = qobject_cast<QTabBar*>(control);
  auto* scrollBar = qobject_cast<QScrollBar*>(control);
  // Classes of the program first: they may be built on the Qt views tested below.
  if (control->inherits("TcxVerticalGrid"))
    VisitCxVerticalGrid(control);
  else if (control->inherits("TcxCustomPivotGrid"))
    VisitCxPivotGrid(control);
  else if (auto* radioButton = qobject_cast<QRadioButton*>(control))
    VisitCxRadioButton(radioButton);
  else if (auto* checkBox = qobject_cast<QCheckBox*>(control))
    VisitCxCheckBox(checkBox);
  else if (groupBox && IsRadioGroup(groupBox))
    VisitCxRadioGroup(groupBox);
  else if (auto* listBox = qobject_cast<QListView*>(control))
    VisitCxListBox(listBox);
  else if (auto* tree = qobject_cast<QTreeView*>(control))
    tree->isHeaderHidden() ? VisitCxTreeView(tree) : VisitCxTreeList(tree);
  else if (auto* grid = qobject_cast<QTableView*>(control))
    VisitCxGrid(grid);
  else if (groupBox)
    VisitCxGroupBox(groupBox);
  else if (IsEdit(control))
    VisitCxEdit(control);
  else if (auto* statusBar = qobject_cast<QStatusBar*>(control))
    VisitStatusBar(statusBar);
  else if (auto* pageControl = qobject_cast<QTabWidget*>(control))
    VisitCxPageControl(pageControl);
  else if (tabBar && !qobject_cast<QTabWidget*>(tabBar->parentWidget()))
    VisitCxTabControl(tabBar);
  else if (auto* button = qobject_cast<QPushButton*>(control))
    VisitCxButton(button);
  else if (auto* navBar = qobject_cast<QToolBox*>(control))
    VisitNavBar(navBar);
  else if (auto* splitter = qobject_cast<QSplitter*>(control))
    VisitCxSplitter(splitter);
  else if (scrollBar && !qobject_cast<QAbstractScrollArea*>(scrollBar->parentWidget()))
    VisitCxScrollBar(scrollBar);
  else
    TControlVisitor::VisitControl(control);
}

void TcxControlVisitor::VisitCxControl(QWidget* control) {
  VisitWinControl(control);
}

void TcxControlVisitor::VisitCxRadioButton(QRadioButton* radioButton) {
  // Continues in the base operation and not in VisitCxControl, so an override of VisitCxControl
  // does not see radio buttons.
  VisitRadioButton(radioButton);
}

void TcxControlVisitor::VisitCxCheckBox(QCheckBox* checkBox) {
  VisitCxControl(checkBox);
}

void TcxControlVisitor::VisitCxRadioGroup(QGroupBox* radioGroup) {
  VisitCxControl(radioGroup);
}

void TcxControlVisitor::VisitCxListBox(QListView* listBox) {
  VisitCxControl(listBox);
}

void TcxControlVisitor::VisitCxTreeView(QTreeView* treeView) {
  VisitCxControl(treeView);
}

void TcxControlVisitor::VisitCxTreeList(QTreeView* treeList) {
  VisitCxCustomTreeList(treeList);
}

void TcxControlVisitor::VisitCxCustomTreeList(QTreeView* treeList) {
  VisitCxControl(treeList);
}

void TcxControlVisitor::VisitCxGrid(QTableView* grid) {
  VisitCxControl(grid);
}

void TcxControlVisitor::VisitCxVerticalGrid(QWidget* verticalGrid) {
  VisitCxControl(verticalGrid);
}

void TcxControlVisitor::VisitCxEdit(QWidget* edit) {
  // Memos arrive here too, because IsEdit accepts them before the base dispatch is tried; this
  // visitor's VisitControl therefore does not send them to VisitMemo.
  VisitCxControl(edit);
}

void TcxControlVisitor::VisitCxGroupBox(QGroupBox* groupBox) {
  VisitCxControl(groupBox);
}

void TcxControlVisitor::VisitStatusBar(QStatusBar* statusBar) {
  VisitCxControl(statusBar);
}

void TcxControlVisitor::VisitCxTabControlBase(QWidget* tabControl) {
  VisitCxControl(tabControl);
}

void TcxControlVisitor::VisitCxPageControl(QTabWidget* pageControl) {
  VisitCxTabControlBase(pageControl);
}

void TcxControlVisitor::VisitCxTabControl(QTabBar* tabControl) {
  VisitCxTabControlBase(tabControl);
}

void TcxControlVisitor::VisitCxButton(QPushButton* button) {
  VisitButton(button);
}

void TcxControlVisitor::VisitNavBar(QToolBox* navBar) {
  VisitWinControl(navBar);
}

void TcxControlVisitor::VisitCxSplitter(QSplitter* splitter) {
  VisitCxControl(splitter);
}

void TcxControlVisitor::VisitCxPivotGrid(QWidget* pivotGrid) {
  VisitCxControl(pivotGrid);
}

void TcxControlVisitor::VisitCxScrollBar(QScrollBar* scrollBar) {
  VisitWinControl(scrollBar);
}

// ---------------------------------------------------------------------------------------------------

QList<QWidget*> GetChildControls(QWidget* control) {
  QList<QWidget*> children;
  // Must precede the scroll area branch: text edits and item views are also QAbstractScrollArea,
  // and their viewports would be searched.
  if (IsSingleControl(control)) return children;
  if (auto* pageControl = qobject_cast<QTabWidget*>(control)) {
    // Takes the hidden pages too, in tab order. The direct children would be the internal tab bar
    // and page stack instead.
    for (int i = 0; i < pageControl->count(); ++i) children << pageControl->widget(i);
  } else if (auto* splitter = qobject_cast<QSplitter*>(control)) {
    // widget(i) leaves out the splitter's handles, which are child widgets as well.
    for (int i = 0; i < splitter->count(); ++i) children << splitter->widget(i);
  } else if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(control)) {
    // The content lies under the viewport; starting from the area itself would bring in its scroll
    // bars.
    AddChildWidgets(children, scrollArea->viewport());
  } else {
    AddChildWidgets(children, control);
  }
  return children;
}

bool IsRadioGroup(QGroupBox* box) {
  if (!box) return false;
  const QList<QWidget*> children = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Without this test an empty box would pass the loop and count as a radio group.
  if (children.isEmpty()) return false;
  // One other direct child is enough to refuse: three radio buttons and a label make a plain group
  // box, and so do radio buttons inside a nested container.
  for (QWidget* child : children)
    if (!qobject_cast<QRadioButton*>(child)) return false;
  return true;
}

void Traverse(TControlVisitor* visitor, QWidget* control) {
  VG_ASSERT(control, "No control to traverse");
  // A refusal skips the whole subtree, not just this control.
  if (!visitor->CanVisit(control)) return;
  visitor->VisitControl(control);
  // The children are listed after the visit, so changes made by it are seen. The list holds plain
  // pointers: a visit must delete neither its own control nor a sibling still to come.
  for (QWidget* child : GetChildControls(control)) Traverse(visitor, child);
}
