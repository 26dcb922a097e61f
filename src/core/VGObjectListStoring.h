#pragma once
// Framework object lists (`TVGObjectList`) in the settings storer: a list held by a published
// property is stored like a collection, one numbered subkey per item, and is refilled on load
// through the list's InsertNew. The storer knows them from the start.
//
// A framework object is found behind a published object in two ways:
//   - a QObject that is also a TVGObject (a list or an item class deriving from both);
//   - a property whose type is a pointer to a framework class without a meta-object: TVGObject*
//     and TVGObjectList* are known, other classes are made known with RegisterStoredObjectType,
//     because a bare pointer cannot tell its class.
// The items are stored through their QObject side: an item class that derives from QObject and
// TVGObject stores its Q_PROPERTY values; an item without one leaves an empty subkey, which loads
// back as a new item.

#include "StoringClasses.h"
#include "VGObjects.h"

#include <QMetaType>

#include <memory>
#include <type_traits>

namespace vgobject_storing_detail {
using TObjectCast = TVGObject* (*)(void* pointer);
void RegisterObjectType(QMetaType pointerType, TObjectCast cast);
}  // namespace vgobject_storing_detail

// Makes properties of the type T* (T a framework class) known to the storer. Register at start-up,
// before any settings are loaded.
template <typename T>
void RegisterStoredObjectType() {
  static_assert(std::is_base_of_v<TVGObject, T>);
  vgobject_storing_detail::RegisterObjectType(
      QMetaType::fromType<T*>(), [](void* pointer) -> TVGObject* { return static_cast<T*>(pointer); });
}

// The framework object behind the published object; null when there is none.
TVGObject* PublishedVGObject(const TPublishedObject& object);

// The published face of a framework object: its QObject side when it has one, else the bare
// pointer (which has no published properties). Null for null.
TPublishedObject PublishVGObject(TVGObject* object);

// The storer's list face of a framework object list; nullptr for anything else.
std::unique_ptr<IStoringList> GetVGObjectStoringList(const TPublishedObject& object);
