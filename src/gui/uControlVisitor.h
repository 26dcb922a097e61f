#pragma once
// Visitors over a tree of controls: Traverse walks a control and everything inside it, and the
// visitor's VisitControl sends each control to the operation of its kind. A descendant overrides
// the operations of the kinds it handles; an operation it leaves alone passes the control on to
// the operation of the more general kind (a button to VisitWinControl, that to VisitAnyControl).
//
// The kinds are those of the original control library; the Qt widgets that stand for them:
//   form          a window (dialog, main window, any top-level widget)
//   panel         a QFrame of no more specific Qt class (our own frame classes included)
//   frame         a container of no more specific Qt class than QWidget that is no window
//   scroll box    QScrollArea
//   static text   a QLabel with a frame; label: any other QLabel
//   radio button  QRadioButton; button: QPushButton; memo: QPlainTextEdit, QTextEdit
//   check box     QCheckBox
//   radio group   a QGroupBox that holds radio buttons and nothing else
//   list box      QListView (QListWidget)
//   tree view     a QTreeView (QTreeWidget) without a header; tree list: one with a header
//   grid          QTableView (QTableWidget)
//   edit          QLineEdit, QComboBox, QAbstractSpinBox, and memos
//   group box     QGroupBox; status bar: QStatusBar
//   page control  QTabWidget; tab control: a QTabBar of its own (not the one of a QTabWidget)
//   navigation bar QToolBox; splitter: QSplitter; scroll bar: a QScrollBar of its own
//   vertical grid, pivot grid  classes named TcxVerticalGrid, TcxCustomPivotGrid (and descendants)
//
// A control whose children are parts of it (an edit, a view, a button, a label, a tab bar...) is
// visited as one: Traverse does not descend into its parts. Inside a scroll area it descends
// into the contents of the viewport. Child windows are never visited.

#include "uObject.h"

#include <QList>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTableView;
class QToolBox;
class QTreeView;
class QWidget;

class TControlVisitor : public TObject {
  VG_CLASS(TControlVisitor, TObject)
 public:
  // True: every control is visited.
  virtual bool CanVisit(QWidget* control);
  // Sends the control to the operation of its kind; a control of no kind below is not visited.
  virtual void VisitControl(QWidget* control);
  virtual void VisitAnyControl(QWidget* control);
  virtual void VisitWinControl(QWidget* control);
  virtual void VisitForm(QWidget* form);
  virtual void VisitFrame(QWidget* frame);
  virtual void VisitScrollBox(QScrollArea* scrollBox);
  virtual void VisitLabel(QLabel* label);
  virtual void VisitStaticText(QLabel* staticText);
  virtual void VisitRadioButton(QRadioButton* radioButton);
  virtual void VisitButton(QAbstractButton* button);
  virtual void VisitMemo(QWidget* memo);
  virtual void VisitPanel(QFrame* panel);
};

// The visitor of the richer controls (check boxes, lists, trees, grids, edits, tabs...).
class TcxControlVisitor : public TControlVisitor {
  VG_CLASS(TcxControlVisitor, TControlVisitor)
 public:
  // The richer controls first; any other control goes to the base dispatch.
  void VisitControl(QWidget* control) override;
  virtual void VisitCxControl(QWidget* control);
  virtual void VisitCxRadioButton(QRadioButton* radioButton);
  virtual void VisitCxCheckBox(QCheckBox* checkBox);
  virtual void VisitCxRadioGroup(QGroupBox* radioGroup);
  virtual void VisitCxListBox(QListView* listBox);
  virtual void VisitCxTreeView(QTreeView* treeView);
  virtual void VisitCxTreeList(QTreeView* treeList);
  virtual void VisitCxCustomTreeList(QTreeView* treeList);
  virtual void VisitCxGrid(QTableView* grid);
  virtual void VisitCxVerticalGrid(QWidget* verticalGrid);
  // Line edits, combo boxes, spin boxes and memos.
  virtual void VisitCxEdit(QWidget* edit);
  virtual void VisitCxGroupBox(QGroupBox* groupBox);
  virtual void VisitStatusBar(QStatusBar* statusBar);
  // A page control or a tab control.
  virtual void VisitCxTabControlBase(QWidget* tabControl);
  virtual void VisitCxPageControl(QTabWidget* pageControl);
  virtual void VisitCxTabControl(QTabBar* tabControl);
  virtual void VisitCxButton(QPushButton* button);
  virtual void VisitNavBar(QToolBox* navBar);
  virtual void VisitCxSplitter(QSplitter* splitter);
  virtual void VisitCxPivotGrid(QWidget* pivotGrid);
  virtual void VisitCxScrollBar(QScrollBar* scrollBar);
};

// Visits the control (when the visitor's CanVisit allows it), then everything inside it in
// child order. Without a control: an assertion failure.
void Traverse(TControlVisitor* visitor, QWidget* control);

// A group box that holds radio buttons and nothing else (the radio group kind).
bool IsRadioGroup(QGroupBox* box);

// The controls Traverse descends into from the control, in child order.
QList<QWidget*> GetChildControls(QWidget* control);
