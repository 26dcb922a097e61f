/*
 * Keeps an ordered list of placement records, one for each part, and lays the parts out again when
 * that list has changed. Adding or removing a part relinks the records, marks the layout dirty and
 * calls Rearrange, unless an update is open; then the last EndUpdate does it. Rearrange runs the
 * descendant's BeforeArrange and ArrangePart, refreshes the titles and then applies the stored
 * state from the registry. The tab composite fills in these steps with a tab widget and ties each
 * record to its tab through TabIndex.
 */
#include "fruComposite.h"

#include "QLocalUtils.h"
#include "fruTitle.h"
#include "uRegistry.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The tag of a titled wrapper that a composite made for a part.
constexpr int kTitledWrapperTag = 256;

// Runs the nested composite's storing with its key set to the registry's current key.
TfrmComposite* NestedComposite(QWidget* control) {
  // Null for a part that is not a composite, and for a null control.
  return dynamic_cast<TfrmComposite*>(control);
}
}  // namespace

// ---- TPlacementInfo ----

TPlacementInfo::TPlacementInfo(TfrmComposite* composite) : FComposite(composite) {
  // A virtual call in a constructor runs this class's own version, so an override in a descendant
  // does not take part here.
  Initialize();
}

TPlacementInfo::~TPlacementInfo() {
  // The pointer clears itself when the control is destroyed elsewhere; then there is nothing to
  // give back.
  if (!FControl) return;
  if (FWrapper) {
    auto* titled = static_cast<TfrmTitled*>(FControl.data());
    // The wrapped control has to leave the wrapper before the delete below, since a widget deletes
    // its children with it.
    if (QWidget* wrapped = titled->GetClientControl()) {
      wrapped->hide();
      wrapped->setParent(FFormerParent);
    }
    delete titled;
  } else {
    FControl->hide();
    FControl->setParent(FFormerParent);
  }
}

void TPlacementInfo::Initialize() {
  FControl = nullptr;
  FFormerParent = nullptr;
  FWrapper = false;
  Caption.clear();
  ImageIndex = -1;
  Previous = nullptr;
  Next = nullptr;
  Images = nullptr;
  SortOrder = 0;
}

QWidget* TPlacementInfo::GetWrappedControl() const {
  if (FWrapper) return static_cast<TfrmTitled*>(FControl.data())->GetClientControl();
  return FControl;
}

TfrmTitled* TPlacementInfo::GetTitled() const {
  return FWrapper ? static_cast<TfrmTitled*>(FControl.data()) : nullptr;
}

void TPlacementInfo::SetControl(QWidget* control) {
  FControl = control;
  // Both the type and the tag must match. A titled frame that a caller adds itself lacks the tag
  // and counts as a plain part, so the destructor gives it back instead of deleting it.
  FWrapper = control != nullptr && dynamic_cast<TfrmTitled*>(control) != nullptr &&
             GetComponentTag(control) == kTitledWrapperTag;
  // A wrapper's own parent is of no use for giving the control back; AddTitledControl sets the
  // real former parent afterwards.
  FFormerParent = (control == nullptr || FWrapper) ? nullptr : control->parentWidget();
}

const QList<QIcon>* TPlacementInfo::GetImages() const {
  return Images ? Images : FComposite->GetImages();
}

int TPlacementInfo::GetMaxHeight() const {
  // For a titled part it is the wrapper that is asked, not the control inside it.
  auto* limited = dynamic_cast<IHeightLimited*>(FControl.data());
  return limited && limited->HasMaxHeight() ? limited->GetMaxHeight() : kNoHeightLimit;
}

bool TPlacementInfo::HasMaxHeight() const {
  auto* limited = dynamic_cast<IHeightLimited*>(FControl.data());
  return limited && limited->HasMaxHeight();
}

void TPlacementInfo::SaveToRegistry(TRegistry& registry) {
  if (TfrmComposite* nested = NestedComposite(GetWrappedControl())) {
    // The nested composite keeps this key, so its parts land one level deeper, for example under
    // Placement_1\Placement_0 for the first part of a composite that is itself the second part.
    nested->SetPlacementKey(registry.CurrentPath());
    nested->SavePlacements();
  }
}

void TPlacementInfo::LoadFromRegistry(TRegistry& registry) {
  if (TfrmComposite* nested = NestedComposite(GetWrappedControl())) {
    nested->SetPlacementKey(registry.CurrentPath());
    nested->RestorePlacements();
  }
}

void TPlacementInfo::UpdateTitle() {
  TfrmTitled* titled = GetTitled();
  if (!titled) return;
  if (!Caption.isEmpty()) titled->SetTitle(Caption);
  if (ImageIndex != -1) titled->SetImage(GetImages(), ImageIndex);
}

// ---- TfrmComposite ----

TfrmComposite::TfrmComposite(QWidget* owner) : TfrmDBALocalized(owner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlContainer = new QWidget(this);
  pnlContainer->setObjectName(QStringLiteral("pnlContainer"));
  auto* containerLayout = new QVBoxLayout(pnlContainer);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  containerLayout->setSpacing(0);
  layout->addWidget(pnlContainer);
  // Stays hidden until the first Rearrange shows it.
  pnlContainer->hide();
}

TfrmComposite::~TfrmComposite() {
  // The parts go back to their former parents before the container dies with the frame.
  FPlacements.clear();
}

std::unique_ptr<TPlacementInfo> TfrmComposite::CreatePlacementInfo() {
  return std::make_unique<TPlacementInfo>(this);
}

void TfrmComposite::InitPlacementInfo(TPlacementInfo* info, QWidget* control, int imageIndex,
                                      const QString& caption) {
  info->SetControl(control);
  if (!caption.isEmpty()) info->Caption = caption;
  if (imageIndex != -1) info->ImageIndex = imageIndex;
}

void TfrmComposite::PartRemoved(QWidget*) {}

void TfrmComposite::BeforeArrange() {}

// Unlike InitPlacementInfo, this also stores an empty caption or -1. The title is refreshed
// without a new layout.
void TfrmComposite::SetPartTitle(TPlacementInfo* info, const QString& caption, int imageIndex) {
  info->Caption = caption;
  info->ImageIndex = imageIndex;
  info->UpdateTitle();
}

TPlacementInfo* TfrmComposite::InsertPart(QWidget* control, const QString& caption, int index,
                                          int imageIndex) {
  // A control may have only one record, which also covers a control sitting inside a titled
  // wrapper.
  if (HasPart(control)) return nullptr;
  std::unique_ptr<TPlacementInfo> info = CreatePlacementInfo();
  InitPlacementInfo(info.get(), control, imageIndex, caption);
  return Insert(std::move(info), index);
}

TPlacementInfo* TfrmComposite::Insert(std::unique_ptr<TPlacementInfo> info, int index) {
  VG_ASSERT(info != nullptr && info->GetControl() != nullptr, "TfrmComposite: the part has no control");
  TPlacementInfo* added = info.get();
  // A negative index or one past the end appends.
  if (index < 0 || index >= PartCount())
    FPlacements.push_back(std::move(info));
  else
    FPlacements.insert(FPlacements.begin() + index, std::move(info));
  Relink();
  // The number comes from the count after the insertion: the first part gets 10, the second 20.
  // Numbers can repeat: of 10, 20 and 30, remove the first and add another, and the new part gets
  // 30 as well.
  added->SortOrder = PartCount() * 10;
  FLayoutDirty = true;
  if (!IsUpdating()) Rearrange();
  return added;
}

// Rebuilds the neighbour links from the list order, not from SortOrder. It must run after every
// change to the list, or a link could point to a record already destroyed.
void TfrmComposite::Relink() {
  TPlacementInfo* previous = nullptr;
  for (const auto& info : FPlacements) {
    info->Previous = previous;
    info->Next = nullptr;
    if (previous) previous->Next = info.get();
    previous = info.get();
  }
}

TPlacementInfo* TfrmComposite::AddPart(QWidget* control, const QString& caption, int imageIndex) {
  return InsertPart(control, caption, -1, imageIndex);
}

TPlacementInfo* TfrmComposite::AddTitledControl(QWidget* control, const QString& caption, int imageIndex) {
  if (HasPart(control)) return nullptr;
  // Read before SetClientControl moves the control into the wrapper. The control must not be null.
  QWidget* formerParent = control->parentWidget();
  auto* titled = CreateFrame<TfrmTitled>(pnlContainer);
  SetComponentTag(titled, kTitledWrapperTag);
  titled->setObjectName(QString());
  titled->SetClientControl(control);
  // Makes room for the title above the control: a title of 20 and a control of 100 give a wrapper
  // 120 high.
  titled->resize(titled->width(), titled->GetTitleFrame()->height() + control->height());
  control->show();
  TPlacementInfo* info = InsertPart(titled, caption, -1, imageIndex);
  info->SetFormerParent(formerParent);
  return info;
}

void TfrmComposite::RemovePart(QWidget* control) {
  auto found = std::find_if(FPlacements.begin(), FPlacements.end(), [control](const auto& info) {
    return info->GetControl() == control || info->GetWrappedControl() == control;
  });
  if (found == FPlacements.end()) return;
  FLayoutDirty = true;
  // The record is taken out of the list and its neighbours are relinked before it is destroyed.
  // The part is thus back with its former parent by the time PartRemoved and the new layout run.
  std::unique_ptr<TPlacementInfo> removed = std::move(*found);
  FPlacements.erase(found);
  Relink();
  removed.reset();
  PartRemoved(control);
  if (!IsUpdating()) Rearrange();
}

TPlacementInfo* TfrmComposite::FindPart(const QWidget* control) const {
  // Without this test a null argument would match a record whose control has been destroyed,
  // because its pointer reads null too.
  if (!control) return nullptr;
  for (const auto& info : FPlacements)
    if (info->GetControl() == control || info->GetWrappedControl() == control) return info.get();
  return nullptr;
}

TPlacementInfo* TfrmComposite::Parts(int index) const {
  if (index < 0 || index >= PartCount()) RaiseListIndexError(index);
  return FPlacements[static_cast<size_t>(index)].get();
}

void TfrmComposite::EndUpdate() {
  // With nested updates only the outermost call lays out, and a call without a matching
  // BeginUpdate does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Rearrange();
}

std::vector<TPlacementInfo*> TfrmComposite::SortedPlacements() const {
  std::vector<TPlacementInfo*> sorted;
  for (const auto& info : FPlacements) sorted.push_back(info.get());
  // The stable sort keeps parts with equal SortOrder in list order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TPlacementInfo* a, const TPlacementInfo* b) {
    return a->SortOrder < b->SortOrder;
  });
  return sorted;
}

void TfrmComposite::Rearrange() {
  // Only Insert and RemovePart set the flag. Changing a record's SortOrder alone therefore moves
  // nothing until a part is added or removed.
  if (!FLayoutDirty) return;
  pnlContainer->hide();
  BeforeArrange();
  for (TPlacementInfo* info : SortedPlacements()) {
    ArrangePart(info);
    // After ArrangePart, because a tab's caption can be set only once the tab exists.
    info->UpdateTitle();
  }
  ++FArrangeCount;
  // Needs all parts in place: restoring the active tab looks up a TabIndex that ArrangePart has
  // assigned.
  RestorePlacements();
  pnlContainer->show();
  FLayoutDirty = false;
}

void TfrmComposite::SavePlacements() {
  if (FPlacementKey.isEmpty()) return;
  TRegistry registry;
  if (!registry.OpenKey(FPlacementKey, true)) return;
  registry.WriteInteger(QStringLiteral("PlacementCount"), PartCount());
  registry.CloseKey();
  // Keys are numbered by list position, not by layout order, and RestorePlacements reads them the
  // same way.
  for (int i = 0; i < PartCount(); ++i) {
    if (!registry.OpenKey(QStringLiteral("%1\\Placement_%2").arg(FPlacementKey).arg(i), true)) continue;
    Parts(i)->SaveToRegistry(registry);
    registry.CloseKey();
  }
  registry.Flush();
}

void TfrmComposite::RestorePlacements() {
  if (FPlacementKey.isEmpty()) return;
  TRegistry registry;
  if (!registry.OpenKey(FPlacementKey, false)) return;
  // Records are matched to parts by position, so a stored layout applies only when the count
  // agrees. With three stored, adding three parts one at a time restores nothing after the first
  // and second, and all of it after the third.
  const bool matches = registry.ValueExists(QStringLiteral("PlacementCount")) &&
                       registry.ReadInteger(QStringLiteral("PlacementCount")) == PartCount();
  registry.CloseKey();
  if (!matches) return;
  for (int i = 0; i < PartCount(); ++i) {
    if (!registry.OpenKey(QStringLiteral("%1\\Placement_%2").arg(FPlacementKey).arg(i), false)) continue;
    Parts(i)->LoadFromRegistry(registry);
    registry.CloseKey();
  }
}

// ---- TfrmTabComposite ----

void TTabPlacementInfo::SaveToRegistry(TRegistry& registry) {
  TPlacementInfo::SaveToRegistry(registry);
  // The cast requires that these records are made only for a TfrmTabComposite, as its
  // CreatePlacementInfo does.
  auto* composite = static_cast<TfrmTabComposite*>(GetComposite());
  registry.WriteBool(QStringLiteral("Active"), composite->ActivePart() == this);
}

void TTabPlacementInfo::LoadFromRegistry(TRegistry& registry) {
  TPlacementInfo::LoadFromRegistry(registry);
  // Only a stored True acts. When no part has one, the tab that is current after the layout stays
  // so.
  if (registry.ValueExists(QStringLiteral("Active")) && registry.ReadBool(QStringLiteral("Active")))
    static_cast<TfrmTabComposite*>(GetComposite())->SetActivePart(this);
}

void TTabPlacementInfo::UpdateTitle() {
  TPlacementInfo::UpdateTitle();
  auto* composite = static_cast<TfrmTabComposite*>(GetComposite());
  if (TabIndex < 0) return;
  composite->GetPageControl()->setTabText(TabIndex, Caption);
  const QList<QIcon>* images = GetImages();
  // An index outside the list leaves the tab's icon as it is.
  if (images && ImageIndex >= 0 && ImageIndex < images->size())
    composite->GetPageControl()->setTabIcon(TabIndex, images->at(ImageIndex));
}

TfrmTabComposite::TfrmTabComposite(QWidget* owner) : TfrmComposite(owner) {
  FPageControl = new QTabWidget(GetContainer());
  FPageControl->setObjectName(QStringLiteral("pcParts"));
  FPageControl->setTabPosition(QTabWidget::South);
  GetContainer()->layout()->addWidget(FPageControl);
  connect(FPageControl, &QTabWidget::currentChanged, this, [this] {
    // Tabs coming and going during a layout change the current page too; the flag keeps those
    // changes from reaching TabChanged and its event.
    if (!FArranging) TabChanged();
  });
}

TfrmTabComposite::~TfrmTabComposite() {
  // The base gives the parts back after this part of the frame is gone.
  disconnect(FPageControl, nullptr, this, nullptr);
}

std::unique_ptr<TPlacementInfo> TfrmTabComposite::CreatePlacementInfo() {
  return std::make_unique<TTabPlacementInfo>(this);
}

void TfrmTabComposite::BeforeArrange() {
  TfrmComposite::BeforeArrange();
  // removeTab leaves the page widgets alive, so the same controls can be added again. The old
  // indexes are reset so that no record claims a tab that is gone.
  FArranging = true;
  while (FPageControl->count() > 0) FPageControl->removeTab(0);
  for (const auto& info : Placements()) static_cast<TTabPlacementInfo*>(info.get())->TabIndex = -1;
  FPageControl->tabBar()->setVisible(PartCount() != 1);
  FArranging = false;
}

void TfrmTabComposite::ArrangePart(TPlacementInfo* info) {
  FArranging = true;
  auto* tab = static_cast<TTabPlacementInfo*>(info);
  // Parts arrive in sort order and each tab is appended, so TabIndex counts up from 0 in that
  // order. The first tab added becomes current without a TabChanged.
  tab->TabIndex = FPageControl->addTab(info->GetControl(), info->Caption);
  info->GetControl()->show();
  FArranging = false;
}

TTabPlacementInfo* TfrmTabComposite::ActivePart() const {
  const int index = FPageControl->currentIndex();
  if (index < 0) return nullptr;
  // Searched by TabIndex because the list order can differ from the order of the tabs.
  for (const auto& info : Placements()) {
    auto* tab = static_cast<TTabPlacementInfo*>(info.get());
    if (tab->TabIndex == index) return tab;
  }
  return nullptr;
}

void TfrmTabComposite::SetActivePart(TPlacementInfo* info) {
  auto* tab = static_cast<TTabPlacementInfo*>(info);
  // A null record or one not yet arranged is ignored. The record must belong to this composite,
  // since its index is used on this tab widget.
  if (tab && tab->TabIndex >= 0) FPageControl->setCurrentIndex(tab->TabIndex);
}

void TfrmTabComposite::TabChanged() {
  TTabPlacementInfo* active = ActivePart();
  // When the composite sits directly in a titled frame, that frame's title follows the active tab.
  if (auto* titled = dynamic_cast<TfrmTitled*>(parentWidget()); titled && active) {
    titled->SetTitle(active->Caption);
    titled->SetImage(GetImages(), active->ImageIndex);
  }
  if (FOnTabChanged) FOnTabChanged(this, FPageControl->currentIndex());
}

int TfrmTabComposite::GetMaxHeight() {
  TTabPlacementInfo* active = ActivePart();
  auto* limited = active ? dynamic_cast<IHeightLimited*>(active->GetControl()) : nullptr;
  if (!limited) return kNoHeightLimit;
  int height = limited->GetMaxHeight();
  // The bar takes part of the height: a limit of 200 with a bar of 24 gives 230, while a single
  // part, whose bar is hidden, keeps 200. isHidden tells whether the bar itself was hidden;
  // isVisible would also be false while the container is hidden.
  if (!FPageControl->tabBar()->isHidden()) height += FPageControl->tabBar()->sizeHint().height() + 6;
  return height;
}

// The answer follows the active tab, so it can change with every tab switch.
bool TfrmTabComposite::HasMaxHeight() {
  TTabPlacementInfo* active = ActivePart();
  auto* limited = active ? dynamic_cast<IHeightLimited*>(active->GetControl()) : nullptr;
  return limited && limited->HasMaxHeight();
}
