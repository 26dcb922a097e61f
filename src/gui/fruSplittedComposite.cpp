/*
 * Stacks parts in a vertical splitter where one main part absorbs the height the others gain or
 * give up. Arranging starts with BeforeArrange, which resets the controls, and then ArrangePart
 * adds them one at a time and recomputes the main part's share. Opening, closing and resizing read
 * the heights with CurrentSizes, shift pixels between entries and write them back with ApplySizes,
 * so the total stays the same. A height of 0 means closed, and ReopenSize remembers what a closed
 * part had. UpdateMainLink then brings the main title's link in line with the result.
 */
#include "fruSplittedComposite.h"

#include "fruTitle.h"
#include "uRegistry.h"

#include <QLayout>
#include <QSplitter>

#include <algorithm>

namespace {
// The least height of the main part, and the least height a stacked part reopens to.
constexpr int kMinPartHeight = 30;
}  // namespace

// The splitter's drag, reachable for DragSplitter.
class TPartSplitter : public QSplitter {
 public:
  using QSplitter::moveSplitter;
  using QSplitter::QSplitter;
};

void TSpPlacementInfo::Initialize() {
  TPlacementInfo::Initialize();
  WithSplitter = true;
  ReopenSize = 0;
}

// The main part and parts without a splitter store nothing extra, as their height follows from the
// others or cannot be changed here. For a closed part the reopen height is written, since its
// current height of 0 would lose the user's size.
void TSpPlacementInfo::SaveToRegistry(TRegistry& registry) {
  TPlacementInfo::SaveToRegistry(registry);
  auto* composite = static_cast<TfrmSplittedComposite*>(GetComposite());
  if (!WithSplitter || composite->GetMainPlacement() == this) return;
  const bool opened = composite->IsPartOpen(this);
  registry.WriteBool(QStringLiteral("Opened"), opened);
  registry.WriteInteger(QStringLiteral("Size"), opened ? composite->PartHeight(this) : ReopenSize);
}

// The open state is restored before the size because it decides what the size means. For a stored
// closed part of size 120, ClosePart first puts the current height into ReopenSize, and the 120
// then replaces it. A part that found no room to open also keeps the size for later.
void TSpPlacementInfo::LoadFromRegistry(TRegistry& registry) {
  TPlacementInfo::LoadFromRegistry(registry);
  auto* composite = static_cast<TfrmSplittedComposite*>(GetComposite());
  if (!WithSplitter || composite->GetMainPlacement() == this) return;
  if (registry.ValueExists(QStringLiteral("Opened"))) {
    if (registry.ReadBool(QStringLiteral("Opened")))
      composite->OpenPart(this);
    else
      composite->ClosePart(this);
  }
  if (registry.ValueExists(QStringLiteral("Size"))) {
    const int size = std::min(registry.ReadInteger(QStringLiteral("Size")), GetMaxHeight());
    if (composite->IsPartOpen(this))
      composite->SetPartHeight(this, size);
    else
      ReopenSize = size;
  }
}

TfrmSplittedComposite::TfrmSplittedComposite(QWidget* owner) : TfrmComposite(owner) {
  FSplitter = new TPartSplitter(Qt::Vertical, GetContainer());
  FSplitter->setObjectName(QStringLiteral("spParts"));
  FSplitter->setChildrenCollapsible(true);
  GetContainer()->layout()->addWidget(FSplitter);
  // QSplitter emits splitterMoved for handle moves but not for setSizes, so the methods that call
  // ApplySizes update the link themselves.
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] { UpdateMainLink(); });
}

TfrmSplittedComposite::~TfrmSplittedComposite() {
  // The base gives the parts back after this part of the frame is gone.
  disconnect(FSplitter, nullptr, this, nullptr);
}

QSplitter* TfrmSplittedComposite::GetSplitter() const {
  return FSplitter;
}

QList<int> TfrmSplittedComposite::CurrentSizes() const {
  // Until the splitter is laid out it reports no sizes; the ones asked for stand in.
  if (FSplitter->isVisible()) return FSplitter->sizes();
  QList<int> sizes = FPendingSizes;
  // Parts without a requested size are padded with 0 and so count as closed.
  sizes.resize(FSplitter->count());
  return sizes;
}

void TfrmSplittedComposite::ApplySizes(const QList<int>& sizes) {
  // Kept because CurrentSizes answers from this list while the splitter is not visible; without
  // it, successive changes before the first show would not build on each other.
  FPendingSizes = sizes;
  FSplitter->setSizes(sizes);
}

std::unique_ptr<TPlacementInfo> TfrmSplittedComposite::CreatePlacementInfo() {
  return std::make_unique<TSpPlacementInfo>(this);
}

void TfrmSplittedComposite::PartRemoved(QWidget* control) {
  TfrmComposite::PartRemoved(control);
  // The control may live on after its removal, so the QPointer alone would not clear this. Once it
  // is null, GetMainControl falls back to the last part.
  if (FMainControl == control) FMainControl = nullptr;
}

QWidget* TfrmSplittedComposite::GetMainControl() const {
  if (FMainControl) {
    // A titled part is known by its wrapper.
    if (TPlacementInfo* info = FindPart(FMainControl)) return info->GetControl();
    return FMainControl;
  }
  return PartCount() > 0 ? Parts(PartCount() - 1)->GetControl() : nullptr;
}

void TfrmSplittedComposite::SetMainControl(QWidget* control) {
  FMainControl = control;
}

TSpPlacementInfo* TfrmSplittedComposite::GetMainPlacement() const {
  // The cast holds because CreatePlacementInfo makes only TSpPlacementInfo objects for this
  // composite.
  return static_cast<TSpPlacementInfo*>(FindPart(GetMainControl()));
}

// Takes the controls out of the splitter so that ArrangePart can add them again in order, and
// forgets the sizes of the previous arrangement. The minimum height is cleared because a former
// main part would otherwise keep the 30 pixels it was given and could not collapse to nothing as a
// stacked part.
void TfrmSplittedComposite::BeforeArrange() {
  TfrmComposite::BeforeArrange();
  FMainPlaced = false;
  FPendingSizes.clear();
  for (const auto& info : Placements()) {
    QWidget* control = info->GetControl();
    if (!control) continue;
    control->hide();
    control->setParent(GetContainer());
    control->setMinimumHeight(0);
  }
}

void TfrmSplittedComposite::ArrangePart(TPlacementInfo* info) {
  auto* sp = static_cast<TSpPlacementInfo*>(info);
  QWidget* control = info->GetControl();
  // Wanted heights of the parts already placed, taken before the new one joins.
  QList<int> sizes = CurrentSizes();
  sizes.resize(FSplitter->count());
  // A frame without a height yet is treated as 400 pixels high, so the parts get usable
  // proportions.
  const int frameHeight = height() > 0 ? height() : 400;
  int size = 0;
  FSplitter->addWidget(control);
  const int index = FSplitter->indexOf(control);
  // A single part is handled as the main part even if another control was set as main.
  if (control == GetMainControl() || PartCount() == 1) {
    control->setMinimumHeight(kMinPartHeight);
    FSplitter->setStretchFactor(index, 1);
    FSplitter->setCollapsible(index, false);
    FMainPlaced = true;
    if (TfrmTitled* titled = info->GetTitled()) {
      if (PartCount() < 2)
        titled->GetTitleFrame()->SetLink(false, QString(), {});
      else
        titled->GetTitleFrame()->SetLink(true, Localized("langMaximize", "Maximize"),
                                         [this](TfrmTitle*) { MaximizeClick(); });
    }
    size = frameHeight;
  } else {
    int wanted = control->height();
    // With a frame of 600 and three parts, a control 250 high is cut to 200, while one of 120
    // keeps its height.
    if (FEqualShare) wanted = std::min(wanted, frameHeight / PartCount());
    size = std::min(wanted, info->GetMaxHeight());
    FSplitter->setStretchFactor(index, 0);
    FSplitter->setCollapsible(index, sp->WithSplitter);
    if (sp->WithSplitter) {
      if (TfrmTitled* titled = info->GetTitled())
        titled->GetTitleFrame()->SetLink(true, Localized("langHide", "Hide"),
                                         [this, info](TfrmTitle*) { ClosePart(info); });
    }
  }
  sizes.insert(index, size);
  // The main part takes what the stacked parts leave.
  if (TSpPlacementInfo* main = GetMainPlacement(); main && FSplitter->indexOf(main->GetControl()) >= 0) {
    const int mainIndex = FSplitter->indexOf(main->GetControl());
    int others = 0;
    for (int i = 0; i < sizes.size(); ++i)
      if (i != mainIndex) others += sizes[i];
    // Repeated for each part added, since stacked parts may join after the main one. With a frame
    // of 600 and stacked parts of 200 and 100 the main part gets 300; if the others need 590 it
    // still gets 30.
    sizes[mainIndex] = std::max(kMinPartHeight, frameHeight - others);
  }
  control->show();
  ApplySizes(sizes);
  UpdateMainLink();
}

int TfrmSplittedComposite::IndexOf(const TPlacementInfo* info) const {
  return info ? FSplitter->indexOf(info->GetControl()) : -1;
}

int TfrmSplittedComposite::PartHeight(const TPlacementInfo* info) const {
  const int index = IndexOf(info);
  // A part that is not in the splitter has height 0 and therefore counts as closed.
  return index < 0 ? 0 : CurrentSizes().value(index);
}

bool TfrmSplittedComposite::IsPartOpen(const TPlacementInfo* info) const {
  return PartHeight(info) > 0;
}

bool TfrmSplittedComposite::AnyPartOpen() const {
  const TSpPlacementInfo* main = GetMainPlacement();
  for (const auto& info : Placements()) {
    auto* sp = static_cast<TSpPlacementInfo*>(info.get());
    // Parts without a splitter are left out because they cannot be closed; counting them would
    // keep the link at "Maximize" forever.
    if (sp != main && sp->WithSplitter && IsPartOpen(sp)) return true;
  }
  return false;
}

int TfrmSplittedComposite::MainRoom() const {
  TSpPlacementInfo* main = GetMainPlacement();
  if (!main) return 0;
  // What the main part can give up before reaching its minimum: at height 100 with a minimum of
  // 50, the room is 50.
  return PartHeight(main) - std::max(kMinPartHeight, main->GetControl()->minimumHeight());
}

void TfrmSplittedComposite::SetPartHeight(TPlacementInfo* info, int height) {
  const int index = IndexOf(info);
  const int mainIndex = IndexOf(GetMainPlacement());
  if (index < 0 || mainIndex < 0 || index == mainIndex) return;
  QList<int> sizes = CurrentSizes();
  // Growth is limited by the main part's room, while a negative growth hands height back to it. A
  // part of 100 asked to be 300 next to a main part of 200 with minimum 30 grows by min(200, 170)
  // and ends at 270, leaving the main part 30.
  const int growth = std::min(height - sizes[index], MainRoom());
  sizes[index] += growth;
  sizes[mainIndex] -= growth;
  ApplySizes(sizes);
  UpdateMainLink();
}

void TfrmSplittedComposite::ClosePart(TPlacementInfo* info) {
  const int index = IndexOf(info);
  const int mainIndex = IndexOf(GetMainPlacement());
  if (index < 0 || mainIndex < 0 || index == mainIndex) return;
  QList<int> sizes = CurrentSizes();
  // Closing a closed part again must not overwrite ReopenSize with 0, hence the check.
  if (sizes[index] > 0) {
    static_cast<TSpPlacementInfo*>(info)->ReopenSize = sizes[index];
    sizes[mainIndex] += sizes[index];
    sizes[index] = 0;
    ApplySizes(sizes);
  }
  UpdateMainLink();
}

void TfrmSplittedComposite::OpenPart(TPlacementInfo* info) {
  auto* sp = static_cast<TSpPlacementInfo*>(info);
  const int index = IndexOf(info);
  const int mainIndex = IndexOf(GetMainPlacement());
  if (index < 0 || mainIndex < 0 || index == mainIndex || IsPartOpen(info)) return;
  QList<int> sizes = CurrentSizes();
  const int wanted = sp->ReopenSize > 0 ? sp->ReopenSize : kMinPartHeight;
  // The main part gives first, up to the remembered height. The loop below only tops the part up
  // to 30 pixels, not to the wanted height. With 120 wanted and a room of 10, the part takes 10,
  // then 20 from a neighbour of height 100, and opens at 30 while the neighbour keeps 80. If
  // nobody can give anything, the size is 0 and the part stays closed.
  int size = std::max(0, std::min(wanted, MainRoom()));
  sizes[mainIndex] -= size;
  // Too little room: the other stacked parts give what they can spare, in placement order.
  for (const auto& other : Placements()) {
    if (size >= kMinPartHeight) break;
    const int otherIndex = IndexOf(other.get());
    if (other.get() == info || otherIndex == mainIndex ||
        !static_cast<TSpPlacementInfo*>(other.get())->WithSplitter)
      continue;
    const int spare = sizes[otherIndex] - std::max(kMinPartHeight, other->GetControl()->minimumHeight());
    // Closed parts land here too, since 0 minus the minimum is negative.
    if (spare <= 0) continue;
    const int given = std::min(kMinPartHeight - size, spare);
    sizes[otherIndex] -= given;
    size += given;
  }
  sizes[index] = size;
  ApplySizes(sizes);
  UpdateMainLink();
}

void TfrmSplittedComposite::DragSplitter(TPlacementInfo* info, int position) {
  const int index = IndexOf(info);
  const int mainIndex = IndexOf(GetMainPlacement());
  if (index < 0 || mainIndex < 0 || index == mainIndex) return;
  // The handle between the part and the main side.
  FSplitter->moveSplitter(position, index < mainIndex ? index + 1 : index);
}

void TfrmSplittedComposite::MaximizeClick() {
  // Decided once before the loop, because closing parts changes the answer. If one of two parts is
  // open, the click closes it, and the next click reopens both.
  const bool close = AnyPartOpen();
  const TSpPlacementInfo* main = GetMainPlacement();
  for (const auto& info : Placements()) {
    auto* sp = static_cast<TSpPlacementInfo*>(info.get());
    if (sp == main || !sp->WithSplitter) continue;
    if (close)
      ClosePart(sp);
    else
      OpenPart(sp);
  }
}

void TfrmSplittedComposite::UpdateMainLink() {
  TSpPlacementInfo* main = GetMainPlacement();
  TfrmTitled* titled = main ? main->GetTitled() : nullptr;
  // A hidden link stays hidden: SetLink with true would show one that ArrangePart turned off or
  // has not set yet.
  if (!titled || PartCount() < 2 || !titled->GetTitleFrame()->IsLinkVisible()) return;
  titled->GetTitleFrame()->SetLink(
      true, AnyPartOpen() ? Localized("langMaximize", "Maximize") : Localized("langRestore", "Restore"),
      [this](TfrmTitle*) { MaximizeClick(); });
}

QString TfrmSplittedComposite::Localized(const char* id, const char* text) const {
  return GetLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}
