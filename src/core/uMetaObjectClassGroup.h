#pragma once
// Named groups of metadata classes ("remote_objects", ...) that menus and the object tree show
// under one caption and image. A server module's object-properties factory registers its groups in
// its class-group collection.

#include "VGObjects.h"
#include "uItems.h"

#include <QString>

// A group of metadata classes; the item's name is the group's key.
class TMetaObjectClassGroup : public TVGItem {
  VG_CLASS(TMetaObjectClassGroup, TVGItem)
 public:
  // Also the virtual constructor of the item class (name only: no caption, no image).
  explicit TMetaObjectClassGroup(const QString& name = QString(), const QString& caption = QString(),
                                 int imageIndex = -1);
  ~TMetaObjectClassGroup() override;

  void AddClass(TVGObjectClass cls) { FClasses.Add(cls); }
  TVGObjectClass GetClass(int index) const { return FClasses.GetClass(index); }
  int GetClassCount() const { return FClasses.GetCount(); }
  const TVGClassList& GetClasses() const { return FClasses; }

  const QString& GetCaption() const { return FCaption; }
  void SetCaption(const QString& value) { FCaption = value; }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }

  // The name of any item; from another group also its caption, its image index and its classes,
  // which are appended to those the group has.
  void Assign(TObject* source) override;
  // A new group with the same name, caption, image and classes; the caller owns it.
  TVGItem* Clone() override;

 private:
  QString FCaption;
  TVGClassList FClasses;
  int FImageIndex;
};

// Where the groups of a server kind are kept: the object-properties factory offers one.
class IClassGroupCollection {
 public:
  virtual ~IClassGroupCollection() = default;
  // Takes the group into the collection, which owns it from then on; returns the group.
  virtual TMetaObjectClassGroup* AddClassGroup(TOwned<TMetaObjectClassGroup> group) = 0;
};

// An ordered collection of class groups that owns them.
class TMetaObjectClassGroups : public TVGItemList, public IClassGroupCollection {
  VG_CLASS(TMetaObjectClassGroups, TVGItemList)
 public:
  TMetaObjectClassGroups() : TVGItemList(true) {}

  TMetaObjectClassGroup* AddClassGroup(TOwned<TMetaObjectClassGroup> group) override;
  TMetaObjectClassGroup* GetGroup(int index);
  // The group of that key; null when none.
  TMetaObjectClassGroup* FindGroup(const QString& name);
};

// Creates a group of that key, caption and image in the collection and returns it, so that the
// caller can add its classes.
TMetaObjectClassGroup* RegisterClassGroup(IClassGroupCollection* factory, const QString& name,
                                          const QString& caption, int imageIndex);
