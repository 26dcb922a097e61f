#pragma once
// The reorder strategy with which field lists move fields on the server: every move the reorder
// makes becomes one statement of the server kind, and the statements run as one batch at the end,
// after which the list is reloaded in its new order. Each server kind that can move fields derives
// its own and its field list's CreateReorderStrategy makes one for every reorder.

#include "VGReordering.h"

#include <QString>

class TFieldReorderStrategy : public TVGBaseReorderStrategy {
  VG_CLASS(TFieldReorderStrategy, TVGBaseReorderStrategy)
 public:
  using TVGBaseReorderStrategy::TVGBaseReorderStrategy;

  // A reorder that fails half-way runs none of the statements it collected: the fields stay as
  // they are on the server rather than in an order nobody asked for.
  void Apply(const QStringList& newOrder) override;
  // Runs the collected statements as one batch through the database of the list (in a DDL
  // transaction where the host can use one), then reloads the list. Nothing when there are none.
  void EndReorder() override;
  // Appends the statement that moves the field, one blank line after the one before. The list is
  // not reordered locally: each statement is made for the order reached by the moves before it.
  void MoveItem(TCoreObject* field, const QStringList& newOrder, int index) override;
  // The statement that moves the field to position index of the new order (the field names in
  // the wanted order).
  virtual void GetMoveFieldScript(TCoreObject* field, const QStringList& newOrder, QString& text,
                                  int index) = 0;

  // The statements collected so far.
  const QString& GetScript() const { return FScript; }

 private:
  QString FScript;
  bool FApplyFailed = false;
};
