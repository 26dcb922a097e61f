#pragma once
// The read-and-edit face of any list of core objects that a GUI controller binds to.

#include "uCoreObject.h"

class IObjectCollection {
 public:
  virtual ~IObjectCollection() = default;
  virtual TCoreObject* GetItem(int index) = 0;
  virtual TMultiNotifier* GetNotifier() = 0;
  virtual int GetCount() = 0;
  virtual TCoreObject* AddNew() = 0;
  virtual void Remove(TCoreObject* object) = 0;
};

// An empty collection whose notifier never fires and which refuses additions and removals.
class TNullObjectCollection : public TObject, public IObjectCollection {
  VG_CLASS(TNullObjectCollection, TObject)
 public:
  TNullObjectCollection() : FNotifier(this) {}
  TCoreObject* GetItem(int) override { return nullptr; }
  TMultiNotifier* GetNotifier() override { return &FNotifier; }
  int GetCount() override { return 0; }
  TCoreObject* AddNew() override;
  void Remove(TCoreObject*) override;

 private:
  TMultiNotifier FNotifier;
};

IObjectCollection* GetNullObjectCollection();

// True when some item of the collection is the very object.
bool CollectionContains(IObjectCollection* collection, TObject* object);
