/*
 * Bridges framework objects and the settings storer. PublishVGObject wraps an object, as a QObject
 * where it is one and otherwise as a pointer in a QVariant; PublishedVGObject goes the other way,
 * with a table from meta type id to cast function. TVGObjectStoringList lets the storer walk,
 * clear and refill a list through that wrapping.
 */
#include "VGObjectListStoring.h"

#include <QHash>
#include <QVariant>

namespace {

using vgobject_storing_detail::TObjectCast;

QHash<int, TObjectCast>& ObjectTypes() {
  // A void pointer must first be cast back to the exact type it was stored as; the step from there
  // to TVGObject* can then adjust the address.
  static QHash<int, TObjectCast> types = {
      {QMetaType::fromType<TVGObject*>().id(),
       [](void* pointer) -> TVGObject* { return static_cast<TVGObject*>(pointer); }},
      {QMetaType::fromType<TVGObjectList*>().id(),
       [](void* pointer) -> TVGObject* { return static_cast<TVGObjectList*>(pointer); }},
  };
  return types;
}

class TVGObjectStoringList : public IStoringList {
 public:
  // The list is borrowed and has to outlive this adapter.
  explicit TVGObjectStoringList(TVGObjectList* list) : FList(list) {}
  int GetCount() override { return FList->GetCount(); }
  TPublishedObject GetItem(int index) override { return PublishVGObject(FList->GetItem(index)); }
  TPublishedObject InsertNew(int index) override { return PublishVGObject(FList->InsertNew(index)); }
  void Clear() override { FList->Clear(); }
  void BeginUpdate() override { FList->BeginUpdate(); }
  void EndUpdate() override { FList->EndUpdate(); }

 private:
  TVGObjectList* FList;
};

}  // namespace

void vgobject_storing_detail::RegisterObjectType(QMetaType pointerType, TObjectCast cast) {
  // A second registration of the same type replaces the first cast.
  ObjectTypes().insert(pointerType.id(), cast);
}

TVGObject* PublishedVGObject(const TPublishedObject& object) {
  if (object.IsNull()) return nullptr;
  if (QObject* qobject = object.GetQObject()) return dynamic_cast<TVGObject*>(qobject);
  const QVariant& value = object.GetValue();
  if (!value.isValid()) return nullptr;
  // A pointer type that nobody registered gets a null cast and therefore yields no object.
  const TObjectCast cast = ObjectTypes().value(value.metaType().id(), nullptr);
  return cast ? cast(object.GetInstance()) : nullptr;
}

TPublishedObject PublishVGObject(TVGObject* object) {
  if (!object) return {};
  if (auto* qobject = dynamic_cast<QObject*>(object)) return TPublishedObject(qobject);
  return TPublishedObject::FromValue(QVariant::fromValue(object));
}

std::unique_ptr<IStoringList> GetVGObjectStoringList(const TPublishedObject& object) {
  auto* list = dynamic_cast<TVGObjectList*>(PublishedVGObject(object));
  if (!list) return nullptr;
  return std::make_unique<TVGObjectStoringList>(list);
}
