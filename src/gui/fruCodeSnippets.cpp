/*
 * Turns a group of code snippets into a tree of nodes and runs a modal dialog that hands back the
 * text of the one chosen. Fill puts the names into the nodes and leaves a pointer to the group or
 * snippet in each node's item data, and SelectedSnippet reads that data back. The rest hangs on
 * SelectedSnippet: it decides whether the dialog may accept, whether a double click counts and
 * which text SelectCodeSnippet returns.
 */
#include "fruCodeSnippets.h"

#include "dmImages.h"
#include "fruTitle.h"
#include "uActionList.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Positions in the ImageList of the images module; reordering that list changes the pictures shown
// here.
constexpr int kGroupImage = 62;
constexpr int kSnippetImage = 65;
constexpr int kTitleImage = 82;
// The item data that carries the group or snippet of a node.
constexpr int kGroupRole = Qt::UserRole;
// Kept apart from the group role so that a group node holds nothing under this one.
constexpr int kSnippetRole = Qt::UserRole + 1;

}  // namespace

TfrmCodeSnippets::TfrmCodeSnippets(QWidget* owner, TCodeSnippetGroup* group) : TfrmAppBase(owner) {
  setObjectName(QStringLiteral("frmCodeSnippets"));
  tvCodeSnippets = new QTreeWidget(this);
  tvCodeSnippets->setObjectName(QStringLiteral("tvCodeSnippets"));
  tvCodeSnippets->setHeaderHidden(true);
  tvCodeSnippets->setColumnCount(1);
  tvCodeSnippets->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvCodeSnippets->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tvCodeSnippets);
  connect(tvCodeSnippets, &QTreeWidget::itemDoubleClicked, this, [this] { tvCodeSnippetsDblClick(); });
  // A null group leaves the tree empty, so nothing can be selected.
  if (group) Fill(nullptr, group);
}

TfrmCodeSnippets::~TfrmCodeSnippets() = default;

// Adds the children of the group below parent, or at the top level when parent is null, and calls
// itself for each subgroup with the node just made. The group must not be null. Only the
// constructor starts it, so later changes to the group do not reach the tree.
void TfrmCodeSnippets::Fill(QTreeWidgetItem* parent, TCodeSnippetGroup* group) {
  const TImageList& images = GetImagesModule()->ImageList;
  const auto add = [this, parent](const QString& caption) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvCodeSnippets);
    node->setText(0, caption);
    return node;
  };
  for (int i = 0; i < group->GroupCount(); ++i) {
    TCodeSnippetGroup* subgroup = group->Groups(i);
    QTreeWidgetItem* node = add(subgroup->GetName());
    node->setIcon(0, images.value(kGroupImage));
    node->setData(0, kGroupRole, QVariant::fromValue<void*>(subgroup));
    Fill(node, subgroup);
  }
  for (int i = 0; i < group->SnippetCount(); ++i) {
    TCodeSnippet* snippet = group->Snippets(i);
    QTreeWidgetItem* node = add(snippet->GetName());
    node->setIcon(0, images.value(kSnippetImage));
    node->setData(0, kSnippetRole, QVariant::fromValue<void*>(snippet));
  }
}

TCodeSnippet* TfrmCodeSnippets::SelectedSnippet() const {
  const QList<QTreeWidgetItem*> selected = tvCodeSnippets->selectedItems();
  if (selected.isEmpty()) return nullptr;
  // A group node has no data under this role, so the conversion gives null. With single selection
  // the first item is the only one.
  return static_cast<TCodeSnippet*>(selected.first()->data(0, kSnippetRole).value<void*>());
}

void TfrmCodeSnippets::FocusTree() {
  tvCodeSnippets->setFocus();
}

void TfrmCodeSnippets::tvCodeSnippetsDblClick() {
  if (SelectedSnippet() && OnSnippetChosen) OnSnippetChosen();
}

TfmSelectCodeSnippet::TfmSelectCodeSnippet(QWidget* owner, TCodeSnippetGroup* rootGroup,
                                           ILocalizerPtr localizer)
    : TfmCoreOkDialog(owner, localizer) {
  setObjectName(QStringLiteral("fmSelectCodeSnippet"));
  setWindowTitle(QStringLiteral("Select code snippet"));
  pnlContent = new QWidget(ContentArea());
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  auto* area = new QVBoxLayout(ContentArea());
  area->setContentsMargins(0, 0, 0, 0);
  area->addWidget(pnlContent);
  auto* layout = new QVBoxLayout(pnlContent);
  layout->setContentsMargins(7, 7, 7, 7);
  layout->setSpacing(0);
  frmTitle = new TfrmTitle(pnlContent);
  frmTitle->SetTitle(
      GetLocalizer()->LocalizeString(QStringLiteral("langCodeSnippets"), QStringLiteral("Code snippets")));
  frmTitle->SetImage(&GetImagesModule()->ImageList, kTitleImage);
  layout->addWidget(frmTitle);
  frmCodeSnippets = CreateFrame<TfrmCodeSnippets>(pnlContent, rootGroup);
  layout->addWidget(frmCodeSnippets, 1);
  frmCodeSnippets->OnSnippetChosen = [this] { ExecuteAction(GetOkAction()); };
  // Selecting a node changes whether OK can run.
  connect(frmCodeSnippets->Tree(), &QTreeWidget::itemSelectionChanged, this,
          [this] { GetFormActions()->UpdateActions(); });
  resize(282, 399 + ButtonsHeight());
  SetSizeable(false);
}

TfmSelectCodeSnippet::~TfmSelectCodeSnippet() = default;

bool TfmSelectCodeSnippet::CanAccept() {
  // SelectCodeSnippet relies on this rule: after OK it uses the selected snippet without a null
  // test.
  return frmCodeSnippets->SelectedSnippet() != nullptr;
}

QWidget* TfmSelectCodeSnippet::GetDefaultFocusControl() {
  frmCodeSnippets->setFocus();
  return frmCodeSnippets->Tree();
}

bool SelectCodeSnippet(QWidget* owner, ILocalizerPtr localizer, TCodeSnippetGroup* rootGroup, QString& text) {
  TfmSelectCodeSnippet dialog(owner, rootGroup, std::move(localizer));
  if (!dialog.Execute()) return false;
  // Reached only after OK, so a cancelled dialog leaves the caller's string as it was. The
  // selection is read while the dialog and its tree still exist.
  text = dialog.GetSnippetsFrame()->SelectedSnippet()->GetText();
  return true;
}
