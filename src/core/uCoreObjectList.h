#pragma once
// A list of core objects that drops a member the moment the member is being destroyed, so no
// list of the framework holds a dangling reference.

#include "uObjectCollection.h"

#include <vector>

class TCoreObjectList : public TObject, public IObjectCollection {
  VG_CLASS(TCoreObjectList, TObject)
 public:
  explicit TCoreObjectList(bool ownsObjects = false, TCoreObjectClass itemClass = {});
  ~TCoreObjectList() override;

  int GetCount() override { return static_cast<int>(FItems.size()); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TCoreObject* GetItem(int index) override;
  TCoreObject* operator[](int index) { return GetItem(index); }
  int IndexOf(const TObject* object) const;
  bool Contains(const TObject* object) const { return IndexOf(object) != -1; }
  TMultiNotifier* GetNotifier() override { return &FNotifier; }
  bool OwnsObjects() const { return FOwnsObjects; }
  TCoreObjectClass ItemClass() const { return FItemClass; }

  int Add(TCoreObject* object);
  void Insert(int index, TCoreObject* object);
  TCoreObject* AddNew() override;
  // Removes the first occurrence, freeing it when the list owns its objects; an object that
  // is not in the list stays alive, and the change is signalled all the same.
  void Remove(TCoreObject* object) override;
  // As Remove, but the object is never freed.
  void Extract(TCoreObject* object);
  void Clear();
  void Move(int currentIndex, int newIndex);
  void MoveBy(TCoreObject* object, int delta);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  void Changed();

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  void ObjectDestroyed(TObject* sender);
  void WatchObject(TCoreObject* object);
  void UnwatchObject(TCoreObject* object);
  void CheckIndex(int index) const;
  TCoreObject* RemoveFromStore(TCoreObject* object);

  int FUpdateCount = 0;
  std::vector<TCoreObject*> FItems;
  bool FOwnsObjects;
  TMultiNotifier FNotifier;
  TCoreObjectClass FItemClass;
};
