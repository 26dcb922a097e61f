/*
 * Shows option pages beside a tree of categories, where choosing a category brings up its page.
 * Each node carries its page's identifier as state index; FindPageIndex turns that into a position
 * in FPages, which is also used as the tab index, so pages and tabs must be added in step.
 * Initialize builds the categories, shows the first page and then loads the options into the
 * pages. Afterwards a change in the tree passes through CategoryChanged, which either shows the
 * page or moves the focus back. A change of tab ends in PageControlChanged, which focuses the
 * page's first control and updates the help context.
 */
#include "frmOptions.h"

#include "duStyles.h"
#include "fruOptionsPage.h"
#include "uException.h"
#include "uVCLUtils.h"
#include "ucxGUIUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Paints the categories always in the focused look, greyed where the frame says a category is
// not available.
class TCategoryCellDelegate : public TTreeListCellDelegate {
 public:
  // The tree is the delegate's parent and so deletes it; setItemDelegate does not take ownership.
  TCategoryCellDelegate(QTreeWidget* tree, const TfrmOptions* frame)
      : TTreeListCellDelegate(tree), FTree(tree), FFrame(frame) {
    SetFocusKind(fkAlwaysFocused);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    TTreeListCellDelegate::initStyleOption(option, index);
    // This alters only the painting. The item can still be clicked, and it is CategoryChanged that
    // refuses it. The question is asked at each paint, so a changed answer shows at the next
    // repaint.
    if (!FFrame->IsCategoryEnabled(FTree->itemFromIndex(index))) option->state &= ~QStyle::State_Enabled;
  }

 private:
  QTreeWidget* FTree;
  const TfrmOptions* FFrame;
};

int PageIdOf(TfrmOptionsPage* page) {
  return static_cast<IOptionsPage*>(page)->GetPageId();
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* owner)
    : TfrmBase(owner), FCategories(new QTreeWidget(this)), FOptions(new QTabWidget(this)) {
  FOuterLayout = new QVBoxLayout(this);
  FOuterLayout->setContentsMargins(0, 0, 0, 0);
  FOuterLayout->setSpacing(0);
  auto* layout = new QHBoxLayout();
  FOuterLayout->addLayout(layout, 1);

  FCategories->setObjectName(QStringLiteral("frmCategories"));
  FCategories->setColumnCount(1);
  FCategories->setHeaderLabels({QStringLiteral("Name")});
  FCategories->headerItem()->setData(0, Qt::UserRole, QStringLiteral("name"));
  FCategories->setHeaderHidden(true);
  FCategories->header()->setStretchLastSection(true);
  FCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FCategories->setItemDelegate(new TCategoryCellDelegate(FCategories, this));
  FCategories->setMinimumWidth(150);
  FCategories->setMaximumWidth(200);
  layout->addWidget(FCategories);

  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::VLine);
  bevel->setFrameShadow(QFrame::Sunken);
  layout->addWidget(bevel);

  // One sheet per page; the tree chooses the sheet, so the tabs stay hidden.
  FOptions->setObjectName(QStringLiteral("pcOptions"));
  FOptions->tabBar()->hide();
  FOptions->setDocumentMode(true);
  layout->addWidget(FOptions, 1);

  // Both connections are made before any page exists, so the handlers also run for changes that
  // happen while pages are being added.
  connect(FCategories, &QTreeWidget::currentItemChanged, this, &TfrmOptions::CategoryChanged);
  connect(FOptions, &QTabWidget::currentChanged, this, &TfrmOptions::PageControlChanged);
}

TfrmOptions::~TfrmOptions() = default;

// The panel goes to position 0 of the outer layout, above the row with tree and pages. A panel
// added later lands above an earlier one. The pointer must not be null.
void TfrmOptions::SetTopPanel(QWidget* panel) {
  panel->setParent(this);
  FOuterLayout->insertWidget(0, panel);
}

const QList<QIcon>* TfrmOptions::GetImages() const {
  return GetTreeListImages(FCategories);
}

void TfrmOptions::SetImages(const QList<QIcon>* images) {
  SetTreeListImages(FCategories, images);
}

// Adds the sheet, the page and the category node in one go. The order matters:
// AddOptionsCategoryNode reads the node's text from the tab, so the sheet must already have its
// tab by then.
QTreeWidgetItem* TfrmOptions::AddPage(TfrmOptionsPage* page, int imageIndex, QTreeWidgetItem* parentNode,
                                      const QString& caption) {
  VG_ASSERT(page, "TfrmOptions.AddPage: no page");
  auto* sheet = new QWidget(FOptions);
  // The help context is set before addTab, because the first tab added becomes current at once and
  // PageControlChanged then copies the value to the frame.
  sheet->setProperty("helpContext", static_cast<IOptionsPage*>(page)->GetHelpContext());
  FOptions->addTab(sheet, caption);
  EmbedControl(page, sheet, alClient);

  // The title names the path of categories down to the page.
  QStringList path;
  // The walk goes from the parent up to the root, hence prepend. A page "Colours" under "Editor",
  // itself under "General", gets the title "General: Editor: Colours".
  for (QTreeWidgetItem* node = parentNode; node; node = node->parent()) path.prepend(node->text(0));
  path << caption;
  page->SetTitle(path.join(QStringLiteral(": ")));
  // The page shows the picture from the selected half of the list: with 12 images and index 3,
  // that is 3 + 6 = 9.
  if (const QList<QIcon>* images = GetImages(); images && !images->isEmpty())
    page->SetImage(images, imageIndex + images->size() / 2);

  // The page is appended once for each addTab, which keeps its position in FPages equal to its tab
  // index. Adding or removing one without the other would make ShowNodePage show the wrong page.
  FPages << page;
  PageAdded(page);
  QTreeWidgetItem* node = AddOptionsCategoryNode(FCategories, sheet, imageIndex, parentNode);
  // Replaces the page index set by AddOptionsCategoryNode with the page's identifier, which is
  // what FindCategoryNode and CanShowNodePage look up.
  SetTreeListNodeStateIndex(node, PageIdOf(page));
  return node;
}

// With a parent node, only its direct children are compared. From the top, each top-level node is
// tested before its children, so the search covers two levels and the first match wins.
QTreeWidgetItem* TfrmOptions::FindCategoryNode(QTreeWidgetItem* parentNode, int categoryId) const {
  if (parentNode) {
    for (int i = 0; i < parentNode->childCount(); ++i)
      if (GetTreeListNodeStateIndex(parentNode->child(i)) == categoryId) return parentNode->child(i);
    return nullptr;
  }
  for (int i = 0; i < FCategories->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = FCategories->topLevelItem(i);
    if (GetTreeListNodeStateIndex(node) == categoryId) return node;
    if (node->childCount() > 0)
      if (QTreeWidgetItem* found = FindCategoryNode(node, categoryId)) return found;
  }
  return nullptr;
}

int TfrmOptions::FindPageIndex(int categoryId) const {
  for (int i = 0; i < FPages.size(); ++i)
    if (PageIdOf(FPages.at(i)) == categoryId) return i;
  return -1;
}

// An unknown identifier gives 0 instead of -1, and so does a frame without pages. Callers that
// must tell these cases apart need FindPageIndex.
int TfrmOptions::PageIndexOfCategory(int categoryId) const {
  return std::max(FindPageIndex(categoryId), 0);
}

// The base enables each category. The delegate's greying and CanShowNodePage both ask here, so
// look and behaviour follow the same answer.
bool TfrmOptions::IsCategoryEnabled(QTreeWidgetItem*) const {
  return true;
}

int TfrmOptions::GetActivePageIndex() const {
  return FOptions->currentIndex();
}

void TfrmOptions::LoadPages() {
  for (TfrmOptionsPage* page : std::as_const(FPages)) static_cast<IOptionsPage*>(page)->LoadOptions();
}

// Pages are saved in the order they were added. An exception from one page ends the loop before
// the later ones are reached.
void TfrmOptions::SavePages() {
  for (TfrmOptionsPage* page : std::as_const(FPages)) static_cast<IOptionsPage*>(page)->SaveOptions();
}

void TfrmOptions::RebuildCategories() {
  FCategories->setUpdatesEnabled(false);
  {
    // Clearing the tree can change its current item. The blocker keeps CategoryChanged from
    // running while nodes and pages are only partly built.
    const QSignalBlocker quiet(FCategories);
    FCategories->clear();
    CreatePages();
  }
  // Expand marks at the top level are drawn only if at least one top-level category has children,
  // so a flat list gets no empty indent for them.
  bool nested = false;
  for (int i = 0; i < FCategories->topLevelItemCount() && !nested; ++i)
    nested = FCategories->topLevelItem(i)->childCount() > 0;
  FCategories->setRootIsDecorated(nested);
  FCategories->setUpdatesEnabled(true);
}

// AfterCategoriesBuilt runs once the tree is complete but before a category is focused. The
// options are loaded only after the first page has been chosen.
void TfrmOptions::Initialize() {
  RebuildCategories();
  AfterCategoriesBuilt();
  if (QTreeWidgetItem* first = FCategories->topLevelItem(0)) {
    FocusTreeListNode(first, false);
    // ShowNodePage does not ask CanShowNodePage, so the first category's page comes up whatever
    // CategoryChanged made of the focus change.
    ShowNodePage(first);
  }
  LoadPages();
  // If the first page was already the current tab, no currentChanged signal came, so the help
  // context is copied here as well.
  if (QWidget* sheet = FOptions->currentWidget()) setProperty("helpContext", sheet->property("helpContext"));
}

bool TfrmOptions::CanShowNodePage(QTreeWidgetItem* node) const {
  if (!node) return false;
  const int index = FindPageIndex(GetTreeListNodeStateIndex(node));
  // The index test must come first, as widget(-1) would give null. In Qt a sheet also counts as
  // disabled while a parent of it is disabled.
  return index >= 0 && FOptions->widget(index)->isEnabled() && IsCategoryEnabled(node);
}

void TfrmOptions::ShowNodePage(QTreeWidgetItem* node) {
  const int index = FindPageIndex(GetTreeListNodeStateIndex(node));
  if (index >= 0) FOptions->setCurrentIndex(index);
}

void TfrmOptions::CategoryChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  // Setting the current item below emits the same signal again before it returns. The flag makes
  // that nested call do nothing.
  if (FChangingCategory) return;
  if (CanShowNodePage(current)) {
    ShowNodePage(current);
    return;
  }
  // A category whose page cannot be shown is not taken: the focus goes back.
  FChangingCategory = true;
  // If the previous category cannot be shown either, no category stays current. The visible page
  // does not change in either case.
  FCategories->setCurrentItem(CanShowNodePage(previous) ? previous : nullptr);
  FChangingCategory = false;
}

// Identifiers of 0 or less are ignored, as are unknown ones and the page already shown; in those
// cases the focus in the tree does not move.
void TfrmOptions::SelectCategory(int categoryId) {
  if (categoryId <= 0) return;
  const int index = FindPageIndex(categoryId);
  if (index < 0 || index == FOptions->currentIndex()) return;
  if (QTreeWidgetItem* node = FindCategoryNode(nullptr, categoryId)) FocusTreeListNode(node, false);
  // Set directly as well, so the page changes even when no node was found or CategoryChanged
  // refused the category.
  FOptions->setCurrentIndex(index);
}

void TfrmOptions::PageControlChanged(int index) {
  // Qt reports index -1 when no tab is left, and widget then returns null.
  QWidget* sheet = FOptions->widget(index);
  if (!sheet) return;
  // A sheet's children may include objects that are not pages, such as a layout. The cast finds
  // the first one that implements IOptionsPage, and the search stops there.
  for (QObject* child : sheet->children())
    if (auto* page = dynamic_cast<IOptionsPage*>(child)) {
      page->FocusFirstControl();
      break;
    }
  setProperty("helpContext", sheet->property("helpContext"));
}
