#pragma once
// The visual scheme applier: a control visitor that gives every control of a form or frame the
// standard font and the look of the current appearance scheme. Every form and frame of the GUI
// passes through ApplyVisualScheme once it is built.
//
// A control opts out through its tag (QLocalUtils' GetComponentTag): with flags = tag div 1000,
// flag 2 keeps the look of the control and everything inside it (it is not visited at all) and
// flag 4 keeps its fonts.

#include "uAppearanceOptions.h"
#include "uControlVisitor.h"
#include "ucxStyles.h"

class QFont;

// The tag flags (tag div 1000) of the opt-out.
inline constexpr int kKeepLookTagFlag = 2;
inline constexpr int kKeepFontsTagFlag = 4;

class TVisualSchemeApplier : public TcxControlVisitor {
  VG_CLASS(TVisualSchemeApplier, TcxControlVisitor)
 public:
  // The scheme and the two controllers are required (assertion failures otherwise) and not
  // owned; the drawers may be empty.
  TVisualSchemeApplier(const TAppearanceScheme* scheme, TcxEditStyleController* editStyleController,
                       TcxEditStyleController* checkBoxStyleController, int fontCharset,
                       TItemDrawerFactory treeViewItemDrawer, TItemDrawerFactory treeListCellDrawer);
  ~TVisualSchemeApplier() override;

  // False for a control whose tag carries the keep-look flag.
  bool CanVisit(QWidget* control) override;
  // A wizard information panel gets the standard font on its font and its comments font first.
  void VisitControl(QWidget* control) override;

  void VisitFrame(QWidget* frame) override;
  void VisitPanel(QFrame* panel) override;
  void VisitScrollBox(QScrollArea* scrollBox) override;
  void VisitLabel(QLabel* label) override;
  void VisitStaticText(QLabel* staticText) override;
  void VisitMemo(QWidget* memo) override;
  void VisitCxRadioButton(QRadioButton* radioButton) override;
  void VisitCxCheckBox(QCheckBox* checkBox) override;
  void VisitCxRadioGroup(QGroupBox* radioGroup) override;
  void VisitCxListBox(QListView* listBox) override;
  void VisitCxTreeView(QTreeView* treeView) override;
  void VisitCxTreeList(QTreeView* treeList) override;
  void VisitCxGrid(QTableView* grid) override;
  void VisitCxVerticalGrid(QWidget* verticalGrid) override;
  void VisitCxEdit(QWidget* edit) override;
  void VisitCxGroupBox(QGroupBox* groupBox) override;
  void VisitStatusBar(QStatusBar* statusBar) override;
  void VisitCxTabControlBase(QWidget* tabControl) override;
  void VisitCxPageControl(QTabWidget* pageControl) override;
  void VisitCxTabControl(QTabBar* tabControl) override;
  void VisitCxButton(QPushButton* button) override;
  void VisitNavBar(QToolBox* navBar) override;
  void VisitCxSplitter(QSplitter* splitter) override;
  void VisitCxPivotGrid(QWidget* pivotGrid) override;
  void VisitCxScrollBar(QScrollBar* scrollBar) override;

  // The standard font with the applier's charset, unless the tag carries the keep-fonts flag.
  // Without a font: an assertion failure.
  void ApplyFont(int tag, QFont* font) const;
  // The control's own font through ApplyFont(its tag, ...).
  void ApplyFont(QWidget* control) const;

 private:
  void ApplyTreeListLook(QWidget* control) const;
  void InstallDrawer(QAbstractItemView* view, const TItemDrawerFactory& drawer) const;
  void ApplyTabOptions(QWidget* tabControl) const;

  const TAppearanceScheme* FScheme;
  TcxEditStyleController* FEditStyleController;
  TcxEditStyleController* FCheckBoxStyleController;
  int FFontCharset;
  TItemDrawerFactory FTreeViewItemDrawer;
  TItemDrawerFactory FTreeListCellDrawer;
};

// Applies the current scheme to the control and everything inside it, with the default drawers,
// the standard charset and the two shared style controllers.
void ApplyVisualScheme(QWidget* control);
// Readies a dialog when it is shown: scaled for large fonts, tab order by position (top, then
// left), and the visual scheme applied.
void PrepareDialogForm(QWidget* form);
