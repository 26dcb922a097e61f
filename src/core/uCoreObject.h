#pragma once
// The base of every framework object that others keep references to: it announces its own
// destruction to any number of listeners.

#include "uMultiNotifier.h"

#include <memory>

class TCoreObject : public TObject {
  VG_CLASS(TCoreObject, TObject)
 public:
  TCoreObject();
  ~TCoreObject() override;

  // The notifier that fires when the object is being destroyed; created on the first request.
  TMultiNotifier* GetNotifier();
  bool HasNotifier() const { return FNotifier != nullptr; }

  // Runs before any destructor code so listeners see the object intact. Overrides call the
  // inherited one.
  virtual void BeforeDestruction();

  // Frees the object: BeforeDestruction first, then the destructors. Every owner frees core
  // objects this way (directly, through TOwned or through an owning list). A plain delete still
  // announces the destruction, but from the base destructor, after the descendants' parts are gone.
  static void Free(TCoreObject* object);

 private:
  std::unique_ptr<TMultiNotifier> FNotifier;
  bool FDestructionAnnounced = false;
};

struct TFreeObject {
  void operator()(TCoreObject* object) const { TCoreObject::Free(object); }
};

// A uniquely owned core object freed through TCoreObject::Free.
template <typename T>
using TOwned = std::unique_ptr<T, TFreeObject>;

template <typename T, typename... Args>
TOwned<T> MakeOwned(Args&&... args) {
  return TOwned<T>(new T(std::forward<Args>(args)...));
}

using TCoreObjectClass = TMetaClass<TCoreObject>;
