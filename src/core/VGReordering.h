#pragma once
// Reorder strategies: they carry out a reordering of an orderable list given the item names in
// the wanted order. Run them through ExecuteReorder.

#include "uItems.h"

class TVGReorderStrategy : public TObject {
  VG_CLASS(TVGReorderStrategy, TObject)
 public:
  // The orderable is the list being reordered; not owned.
  explicit TVGReorderStrategy(IOrderable* orderable) : FOrderable(orderable) {}
  IOrderable* GetOrderable() const { return FOrderable; }

  virtual void BeginReorder() {}
  virtual void Apply(const QStringList& newOrder) = 0;
  // Runs also when Apply raised.
  virtual void EndReorder() {}

 protected:
  IOrderable* FOrderable;
};

// Walks the positions and, wherever the present name differs from the wanted one, moves the
// wanted item there, calling MoveNamedItem and ItemMoved for each move. The new order must
// hold every present name; a missing one raises a list index error.
class TBaseReorderStrategy : public TVGReorderStrategy {
  VG_CLASS(TBaseReorderStrategy, TVGReorderStrategy)
 public:
  using TVGReorderStrategy::TVGReorderStrategy;
  void Apply(const QStringList& newOrder) override;
  virtual void MoveNamedItem(const QString& name, const QStringList& newOrder, int index);
  virtual void ItemMoved(int from, int to);
};

// Turns the name-driven moves into moves of the orderable's objects.
class TVGBaseReorderStrategy : public TBaseReorderStrategy {
  VG_CLASS(TVGBaseReorderStrategy, TBaseReorderStrategy)
 public:
  using TBaseReorderStrategy::TBaseReorderStrategy;
  // MoveItem of the object of that name.
  void MoveNamedItem(const QString& name, const QStringList& newOrder, int index) override;
  // ObjectMoved of the object now at from.
  void ItemMoved(int from, int to) override;
  virtual void MoveItem(TCoreObject* object, const QStringList& newOrder, int index);
  virtual void ObjectMoved(TCoreObject* object, int to);
};

// Moves the objects within the list itself.
class TVGSimpleReorderStrategy : public TVGBaseReorderStrategy {
  VG_CLASS(TVGSimpleReorderStrategy, TVGBaseReorderStrategy)
 public:
  using TVGBaseReorderStrategy::TVGBaseReorderStrategy;
  void MoveItem(TCoreObject* object, const QStringList& newOrder, int index) override;
};

// For lists that cannot be reordered: nothing moves.
class TVGNullReorderStrategy : public TVGReorderStrategy {
  VG_CLASS(TVGNullReorderStrategy, TVGReorderStrategy)
 public:
  using TVGReorderStrategy::TVGReorderStrategy;
  void Apply(const QStringList&) override {}
};
