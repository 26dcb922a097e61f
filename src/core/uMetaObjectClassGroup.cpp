/*
 * Implements named groups of metadata classes and the collection that holds them.
 * RegisterClassGroup builds a group and hands its ownership to the collection, then returns a
 * plain pointer through which the caller adds classes. Clone relies on Assign, which copies the
 * fields and appends the classes.
 */
#include "uMetaObjectClassGroup.h"

// ---------------------------------------------------------------------------------------------------
// TMetaObjectClassGroup

TMetaObjectClassGroup::TMetaObjectClassGroup(const QString& name, const QString& caption, int imageIndex)
    : TVGItem(name), FCaption(caption), FImageIndex(imageIndex) {}

TMetaObjectClassGroup::~TMetaObjectClassGroup() = default;

void TMetaObjectClassGroup::Assign(TObject* source) {
  // A group assigned to itself would append its own classes a second time.
  if (source == this) return;
  TVGItem::Assign(source);
  if (auto* group = dynamic_cast<TMetaObjectClassGroup*>(source)) {
    FCaption = group->FCaption;
    FImageIndex = group->FImageIndex;
    // The target's classes are not cleared: a group of two that is assigned a group of three ends
    // with five.
    for (int i = 0; i < group->GetClassCount(); ++i) AddClass(group->GetClass(i));
  }
}

TVGItem* TMetaObjectClassGroup::Clone() {
  // The new group has no classes yet, so the appending in Assign yields just the source's list.
  TOwned<TMetaObjectClassGroup> clone(new TMetaObjectClassGroup(GetName()));
  clone->Assign(this);
  return clone.release();
}

// ---------------------------------------------------------------------------------------------------
// TMetaObjectClassGroups

TMetaObjectClassGroup* TMetaObjectClassGroups::AddClassGroup(TOwned<TMetaObjectClassGroup> group) {
  VG_ASSERT(group != nullptr, "uMetaObjectClassGroup: group is not assigned");
  // The pointer is read before release gives up the ownership.
  TMetaObjectClassGroup* result = group.get();
  AddCreated(group.release());
  return result;
}

TMetaObjectClassGroup* TMetaObjectClassGroups::GetGroup(int index) {
  // The cast is unchecked, so whatever is put into this list must be a TMetaObjectClassGroup.
  return static_cast<TMetaObjectClassGroup*>(GetItem(index));
}

TMetaObjectClassGroup* TMetaObjectClassGroups::FindGroup(const QString& name) {
  return dynamic_cast<TMetaObjectClassGroup*>(FindByName(name));
}

TMetaObjectClassGroup* RegisterClassGroup(IClassGroupCollection* factory, const QString& name,
                                          const QString& caption, int imageIndex) {
  VG_ASSERT(factory != nullptr, "uMetaObjectClassGroup: the class-group collection is not assigned");
  return factory->AddClassGroup(MakeOwned<TMetaObjectClassGroup>(name, caption, imageIndex));
}
