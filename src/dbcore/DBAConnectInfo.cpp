/*
 * Keeps a list of connection items together with a default object and connection options. The
 * defaults class given to the constructor creates the default object, and items reach the same
 * class through their owner when they are reset. The list owns its items, while each item holds
 * only a plain pointer back.
 */
#include "DBAConnectInfo.h"

#include "uConnectionOptions.h"
#include "uException.h"

#include <algorithm>

namespace {

// "No colour" and "the default colour" of colour settings: values outside the RGB range that
// stored settings keep as they are.
constexpr TColor clDefault = TColor::FromValue(0x20000000u);

}  // namespace

TConnectItem::TConnectItem(TConnectInfo* owner) : FOwner(owner) {}

TConnectItem::~TConnectItem() = default;

// Copies settings but not FOwner, so the item stays with its own list. A source that is no
// TConnectItem goes to the base class.
void TConnectItem::Assign(const TPersistent* source) {
  const auto* item = AssignSourceAs<TConnectItem>(source);
  if (!item) {
    TPersistent::Assign(source);
    return;
  }
  LoginPrompt = item->LoginPrompt;
  KeepAlive = item->KeepAlive;
  AutoConnect = item->AutoConnect;
  Text1 = item->Text1;
  Text2 = item->Text2;
  ShowSystemObjects = item->ShowSystemObjects;
  DatabaseName = item->DatabaseName;
  RetrieveOnlyOwnedObjects = item->RetrieveOnlyOwnedObjects;
  ResetFlag = item->ResetFlag;
  RefreshOnDemand = item->RefreshOnDemand;
  ProfileColor = item->ProfileColor;
  SecondColor = item->SecondColor;
}

// Touches only these four fields; login, text and database settings keep their values. Without an
// owner or defaults class, RefreshOnDemand becomes false.
void TConnectItem::Reset(int a, int b) {
  ResetFlag = false;
  TConnectInfoDefaultsClass defaults = FOwner ? FOwner->GetDefaultsClass() : nullptr;
  RefreshOnDemand = defaults && defaults->GetRefreshOnDemand(a, b);
  ProfileColor = clNone;
  SecondColor = clDefault;
}

TConnectInfo::TConnectInfo(TConnectInfoDefaultsClass defaultsClass) : FDefaultsClass(defaultsClass) {
  VG_ASSERT(defaultsClass != nullptr, "DBAConnectInfo: the default-object class is missing");
  FDefaultObject.reset(defaultsClass->Create());
  FClassValue = defaultsClass->GetClassValue();
}

TConnectInfo::~TConnectInfo() {
  FDefaultObject.reset();
  Clear();
}

void TConnectInfo::SetConnectionOptions(std::unique_ptr<TConnectionOptions> value) {
  FConnectionOptions = std::move(value);
}

TConnectItemClass TConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TConnectItem>();
}

// Destroys the item, so the pointer is dead afterwards; an item not in the list is ignored.
void TConnectInfo::RemoveItem(TConnectItem* item) {
  auto found = std::find_if(FItems.begin(), FItems.end(), [item](const auto& p) { return p.get() == item; });
  if (found != FItems.end()) FItems.erase(found);
}

void TConnectInfo::Clear() {
  FItems.clear();
}

// The list keeps ownership: the returned pointer is valid until RemoveItem or Clear.
TConnectItem* TConnectInfo::AddItem() {
  FItems.emplace_back(GetItemClass().Create(this));
  return FItems.back().get();
}
