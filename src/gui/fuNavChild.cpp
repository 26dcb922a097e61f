/*
 * Puts a collapsible bar of grouped action buttons beside the client area of a child window. The
 * bar keeps groups, then panels, then a closing stretch in one layout, and the inserting methods
 * rely on that order. The form tracks the bar's last open width and its closed state, whether
 * changed by dragging or by code, and saves and restores both. Items and groups are hidden to
 * match their actions, and tool tips are built from the actions' shortcuts.
 */
#include "fuNavChild.h"

#include "uActionList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultNavBarWidth = 200;
constexpr int kMinimumNavBarWidth = 120;
// Dynamic property in which UpdateItemHints leaves an item's hint, for the handler in AddItem to
// put back.
const char* const kHintProperty = "NavItemHint";

}  // namespace

// ---- TNavBarGroup ----

TNavBarGroup::TNavBarGroup(const QString& name, const QString& caption, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 2);
  layout->setSpacing(0);
  FHeader = new QToolButton(this);
  FHeader->setObjectName(name + QStringLiteral("Header"));
  FHeader->setText(caption);
  FHeader->setCheckable(true);
  FHeader->setChecked(true);
  FHeader->setArrowType(Qt::DownArrow);
  FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont font = FHeader->font();
  font.setBold(true);
  FHeader->setFont(font);
  layout->addWidget(FHeader);
  FBody = new QWidget(this);
  FBody->setObjectName(name + QStringLiteral("Body"));
  FItemsLayout = new QVBoxLayout(FBody);
  FItemsLayout->setContentsMargins(4, 2, 4, 2);
  FItemsLayout->setSpacing(1);
  layout->addWidget(FBody);
  // Connected after the header is checked and the body exists, so building the group does not
  // trigger SetExpanded.
  connect(FHeader, &QToolButton::toggled, this, [this](bool on) { SetExpanded(on); });
}

QString TNavBarGroup::GetCaption() const {
  return FHeader->text();
}

void TNavBarGroup::SetCaption(const QString& caption) {
  FHeader->setText(caption);
}

void TNavBarGroup::SetExpanded(bool value) {
  // Both states are compared because a click changes the header before FExpanded. When code calls
  // this, setChecked below emits toggled and comes back here; by then both match and the nested
  // call returns.
  if (FExpanded == value && FHeader->isChecked() == value) return;
  FExpanded = value;
  FHeader->setChecked(value);
  FHeader->setArrowType(value ? Qt::DownArrow : Qt::RightArrow);
  FBody->setVisible(value);
}

QToolButton* TNavBarGroup::AddItem(QAction* action, const QString& name) {
  auto* item = new QToolButton(FBody);
  if (!name.isEmpty()) item->setObjectName(name);
  item->setDefaultAction(action);
  item->setAutoRaise(true);
  item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The linked action rewrites the button's tool tip when it changes: the item keeps its own hint.
  connect(action, &QAction::changed, item, [item] {
    // Until UpdateItemHints has run, the property is not set and the tool tip of the action stays.
    // An empty hint is still a valid value and keeps the tip empty.
    const QVariant hint = item->property(kHintProperty);
    if (hint.isValid()) item->setToolTip(hint.toString());
  });
  FItemsLayout->addWidget(item);
  FItems.append(item);
  return item;
}

// A null item or one of another group is ignored. Otherwise the button is deleted at once and the
// caller's pointer must not be used again; the action itself stays.
void TNavBarGroup::RemoveItem(QToolButton* item) {
  if (!item || !FItems.removeOne(item)) return;
  FItemsLayout->removeWidget(item);
  delete item;
}

QToolButton* TNavBarGroup::FindItem(const QAction* action) const {
  for (QToolButton* item : FItems)
    if (item->defaultAction() == action) return item;
  return nullptr;
}

void TNavBarGroup::SetControl(QWidget* control) {
  if (FControl == control) return;
  if (FControl) {
    FItemsLayout->removeWidget(FControl);
    // The former control is released without a parent rather than deleted, so whoever set it has
    // to take care of it.
    FControl->setParent(nullptr);
  }
  FControl = control;
  if (control) {
    control->setParent(FBody);
    // The control goes above the items of the group.
    FItemsLayout->insertWidget(0, control);
    control->show();
  }
}

// ---- TNavBar ----

TNavBar::TNavBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("nbActions"));
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(2, 2, 2, 2);
  FLayout->setSpacing(4);
  FLayout->addStretch(1);
}

TNavBarGroup* TNavBar::AddGroup(const QString& name, const QString& caption) {
  auto* group = new TNavBarGroup(name, caption, this);
  // The number of groups is the layout index right after the last group. With two groups and a
  // panel, the new group gets index 2 and the panel and stretch move down.
  FLayout->insertWidget(static_cast<int>(FGroups.size()), group);
  FGroups.append(group);
  return group;
}

void TNavBar::MoveGroup(TNavBarGroup* group, int index) {
  const int from = static_cast<int>(FGroups.indexOf(group));
  if (from < 0) return;
  // Clamped to the existing groups, so index 9 among three means the last place, 2. Since groups
  // come first in the layout, one index serves both the list and the layout.
  index = qBound(0, index, static_cast<int>(FGroups.size()) - 1);
  FGroups.move(from, index);
  FLayout->removeWidget(group);
  FLayout->insertWidget(index, group);
}

TNavBarGroup* TNavBar::FindGroup(const QString& name) const {
  for (TNavBarGroup* group : FGroups)
    if (group->objectName() == name) return group;
  return nullptr;
}

void TNavBar::AddPanel(QWidget* panel, int stretch) {
  panel->setParent(this);
  // The panels go below the groups; the closing stretch stays last unless a panel takes the room.
  const int index = static_cast<int>(FGroups.size()) + FPanels;
  FLayout->insertWidget(index, panel, stretch);
  ++FPanels;
  if (stretch > 0) {
    QLayoutItem* last = FLayout->itemAt(FLayout->count() - 1);
    // Dropping the spacer's stretch to 0 leaves the free height to the stretching panel instead of
    // sharing it.
    if (last && last->spacerItem()) FLayout->setStretch(FLayout->count() - 1, 0);
  }
  panel->show();
}

// ---- TfmNavChild ----

TfmNavChild::TfmNavChild(QWidget* owner) : TfmChild(owner) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  spNavBar = new QSplitter(Qt::Horizontal, this);
  spNavBar->setObjectName(QStringLiteral("spNavBar"));
  spNavBar->setChildrenCollapsible(false);
  nbActions = new TNavBar(spNavBar);
  nbActions->setMinimumWidth(kMinimumNavBarWidth);
  paClient = new QWidget(spNavBar);
  paClient->setObjectName(QStringLiteral("paClient"));
  spNavBar->addWidget(nbActions);
  spNavBar->addWidget(paClient);
  // Overrides the general setting above for the bar alone: it can be dragged shut, the client area
  // cannot. The panes must already be added, as they are addressed by index.
  spNavBar->setCollapsible(0, true);
  spNavBar->setCollapsible(1, false);
  spNavBar->setStretchFactor(0, 0);
  // Only the client area takes up the change when the window is resized.
  spNavBar->setStretchFactor(1, 1);
  spNavBar->setSizes({kDefaultNavBarWidth, 800});
  layout->addWidget(spNavBar);
  // QSplitter emits this for moves of the handle, not for setSizes. Dragging from 200 to 0 marks
  // the bar closed but remembers 200; dragging back to 150 stores 150 and runs the after-open step
  // once.
  connect(spNavBar, &QSplitter::splitterMoved, this, [this](int position, int) {
    const bool closed = position <= 0;
    if (!closed) FNavBarWidth = position;
    const bool opened = FClosed && !closed;
    FClosed = closed;
    if (opened) spNavBarAfterOpen();
  });

  nbgGeneral = nbActions->AddGroup(QStringLiteral("nbgGeneral"), tr("General"));
  nbiDefaultSize = nbgGeneral->AddItem(aRestorePosition, QStringLiteral("nbiDefaultSize"));
  nbActions->SetShowLinkHints(true);
}

TfmNavChild::~TfmNavChild() = default;

int TfmNavChild::GetNavBarWidth() const {
  return FNavBarWidth;
}

void TfmNavChild::SetNavBarWidth(int width) {
  // A narrower width is raised to the minimum, so 80 becomes 120. For a closed bar it is just
  // remembered until the bar opens.
  FNavBarWidth = qMax(width, kMinimumNavBarWidth);
  if (!FClosed) ApplyNavBarWidth();
}

void TfmNavChild::ApplyNavBarWidth() {
  // The splitter's own width, not its panes': a pane that was hidden reports none.
  const int total = spNavBar->width() - spNavBar->handleWidth();
  // With a splitter of 1000 and a handle of 5, a bar of 200 leaves 795. The client area is given
  // at least 1 when the bar would fill the whole width.
  spNavBar->setSizes({FNavBarWidth, qMax(total - FNavBarWidth, 1)});
}

void TfmNavChild::showEvent(QShowEvent* event) {
  TfmChild::showEvent(event);
  // The splitter gets its real width with the first showing, so the remembered width is applied
  // then. Later showings keep the position the user has set.
  if (!FShown) {
    FShown = true;
    if (!FClosed) ApplyNavBarWidth();
  }
}

bool TfmNavChild::IsSplitterClosed() const {
  return FClosed;
}

// Closing by code hides the pane, while dragging shrinks it to nothing. Opening handles both, as
// it shows the bar and also sets the sizes again.
void TfmNavChild::SetSplitterClosed(bool value) {
  if (FClosed == value) return;
  FClosed = value;
  if (value) {
    nbActions->hide();
  } else {
    nbActions->show();
    ApplyNavBarWidth();
    spNavBarAfterOpen();
  }
}

bool TfmNavChild::HasVisibleItems(TNavBarGroup* group) {
  if (!group) return false;
  if (group->GetControl()) return true;
  for (QToolButton* item : group->GetItems())
    if (!item->isHidden()) return true;
  return false;
}

void TfmNavChild::UpdateGroupVisibility(TNavBarGroup* group) {
  if (!group) return;
  const bool visible = HasVisibleItems(group);
  // Equal values mean that the present state is the opposite of the wanted one, so setVisible is
  // called just for a real change.
  if (group->isHidden() == visible) group->setVisible(visible);
}

void TfmNavChild::SyncGroupWithActions(TNavBarGroup* group, const QList<QAction*>& actions) {
  if (!group) return;
  // A disabled action has its item hidden, not greyed. Actions without an item here are passed
  // over, and items whose actions are not listed keep their state.
  for (QAction* action : actions)
    if (QToolButton* item = group->FindItem(action)) {
      const bool visible = action->isEnabled();
      if (item->isHidden() == visible) item->setVisible(visible);
    }
  UpdateGroupVisibility(group);
}

void TfmNavChild::UpdateItemHints() {
  const QString pattern = QStringLiteral("(%1)");
  for (TNavBarGroup* group : nbActions->GetGroups())
    for (QToolButton* item : group->GetItems()) {
      QString hint;
      if (QAction* action = item->defaultAction(); action && nbActions->GetShowLinkHints()) {
        const QList<QKeySequence> keys = action->shortcuts();
        if (!keys.isEmpty() && !keys.first().isEmpty()) {
          hint = pattern.arg(keys.first().toString(QKeySequence::NativeText));
          // At most three shortcuts are listed: Ctrl+S and F2 give "(Ctrl+S) or (F2)". Without a
          // shortcut, or with hints off, the hint stays empty.
          for (int i = 1; i < keys.size() && i <= 2; ++i)
            hint += QStringLiteral(" or ") + pattern.arg(keys.at(i).toString(QKeySequence::NativeText));
        }
      }
      item->setProperty(kHintProperty, hint);
      item->setToolTip(hint);
    }
}

void TfmNavChild::FormCreate(QObject* sender) {
  TfmChild::FormCreate(sender);
  // A document window with a navigation bar does not offer its initial position.
  aRestorePosition->setVisible(false);
  // A tool button does not follow the visibility of its default action, so the item is hidden as
  // well. The group is updated after that, as it may have nothing left to show.
  if (QToolButton* item = nbgGeneral->FindItem(aRestorePosition)) item->hide();
  UpdateGroupVisibility(nbgGeneral);
  UpdateItemHints();
}

void TfmNavChild::DefinePlacementProperties(IFormStorer* storer) {
  TfmChild::DefinePlacementProperties(storer);
  // These names must match the ones that StorePlacement and RestorePlacement use.
  storer->AddStoredValue(QStringLiteral("nbActions.Width"), kDefaultNavBarWidth);
  storer->AddStoredValue(QStringLiteral("nbgGeneral.Expanded"), true);
  storer->AddStoredValue(QStringLiteral("SplitterClosed"), false);
}

void TfmNavChild::StorePlacement() {
  if (IFormStorer* storer = GetPlacementStorer()) {
    // A closed bar keeps the width stored while it was open.
    if (!FClosed) storer->WriteInteger(QStringLiteral("nbActions.Width"), FNavBarWidth);
    storer->WriteBoolean(QStringLiteral("nbgGeneral.Expanded"), nbgGeneral->IsExpanded());
    storer->WriteBoolean(QStringLiteral("SplitterClosed"), FClosed);
  }
  TfmChild::StorePlacement();
}

void TfmNavChild::RestorePlacement() {
  // The present width serves as the fallback when none is stored.
  const int width = FNavBarWidth;
  TfmChild::RestorePlacement();
  IFormStorer* storer = GetPlacementStorer();
  if (!storer) return;
  const int stored = storer->ReadInteger(QStringLiteral("nbActions.Width"), width);
  nbgGeneral->SetExpanded(storer->ReadBoolean(QStringLiteral("nbgGeneral.Expanded"), nbgGeneral->IsExpanded()));
  // Without a stored state the bar stays open or closed as it is, and just its width is set.
  if (!storer->ValueExists(QStringLiteral("SplitterClosed"))) {
    SetNavBarWidth(stored);
    return;
  }
  if (storer->ReadBoolean(QStringLiteral("SplitterClosed"), false)) {
    FNavBarWidth = width;
    SetSplitterClosed(true);
  } else {
    // The width is set before opening, so that SetSplitterClosed lays the bar out with the
    // restored value.
    SetNavBarWidth(stored);
    SetSplitterClosed(false);
  }
}

void TfmNavChild::UpdateObjectActions() {
  TfmChild::UpdateObjectActions();
  // Windows with a navigation bar keep their size and place: the initial position is not offered.
  if (aRestorePosition->isVisible()) aRestorePosition->setVisible(false);
  if (QToolButton* item = nbgGeneral->FindItem(aRestorePosition); item && !item->isHidden()) item->hide();
  UpdateGroupVisibility(nbgGeneral);
}
