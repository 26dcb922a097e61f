#pragma once
// Filter predicates over objects.

#include "uObject.h"

#include <memory>

class IObjectAccepter {
 public:
  virtual ~IObjectAccepter() = default;
  virtual bool Accept(TObject* object) = 0;
};

using IObjectAccepterPtr = std::shared_ptr<IObjectAccepter>;

class TNullObjectAccepter : public TObject, public IObjectAccepter {
  VG_CLASS(TNullObjectAccepter, TObject)
 public:
  bool Accept(TObject*) override { return true; }
};

// The method receives the object and must always set the output flag.
using TAcceptMethod = TMethod<TObject*, bool&>;

class TSimpleAccepter : public TObject, public IObjectAccepter {
  VG_CLASS(TSimpleAccepter, TObject)
 public:
  explicit TSimpleAccepter(const TAcceptMethod& method);
  bool Accept(TObject* object) override;

 private:
  TAcceptMethod FAcceptMethod;
};

// The shared accepter that accepts every object.
IObjectAccepterPtr GetNullAccepter();
IObjectAccepterPtr CreateSimpleAccepter(const TAcceptMethod& method);
