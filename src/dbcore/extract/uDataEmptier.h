#pragma once
// Emptying the data of a container: the emptier that runs the container's delete statement on a
// connection, the emptier that does nothing, and the ability that tells whether a container can be
// emptied and hands out its emptier.

#include "uSQLStatements.h"

#include <memory>

class TEngConnection;

class IDataEmptier {
 public:
  virtual ~IDataEmptier() = default;
  virtual void Empty(bool truncate) = 0;
};

using IDataEmptierPtr = std::shared_ptr<IDataEmptier>;

class IDataEmptinessAbility {
 public:
  virtual ~IDataEmptinessAbility() = default;
  virtual void GetEmptier(IDataEmptierPtr& emptier) = 0;
  virtual bool CanEmpty() = 0;
};

using IDataEmptinessAbilityPtr = std::shared_ptr<IDataEmptinessAbility>;

// Runs the container's GetDeleteAllSQL through the connection's ExecSQL. The connection is not
// owned and must outlive the emptier.
class TDataContainerEmptier : public IDataEmptier {
 public:
  TDataContainerEmptier(TEngConnection* connection, const IDataContainerPtr& container);
  void Empty(bool truncate) override;

 private:
  TEngConnection* FConnection;
  IDataContainerPtr FContainer;
};

class TNullDataEmptier : public IDataEmptier {
 public:
  void Empty(bool) override {}
};

// One process-wide instance, made on the first request.
IDataEmptierPtr GetNullDataEmptier();

class TDataEmptinessAbility : public IDataEmptinessAbility {
 public:
  TDataEmptinessAbility(bool canEmpty, const IDataEmptierPtr& emptier);
  void GetEmptier(IDataEmptierPtr& emptier) override { emptier = FEmptier; }
  bool CanEmpty() override { return FCanEmpty; }

 private:
  bool FCanEmpty;
  IDataEmptierPtr FEmptier;
};

IDataEmptinessAbilityPtr CreateDataEmptinessAbility(bool canEmpty, const IDataEmptierPtr& emptier);
