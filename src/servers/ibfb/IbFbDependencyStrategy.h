#pragma once
// Turns the rows of the Firebird dependency queries back into loaded objects: the depending object
// from "ref_objtype", "ref_contname" and "ref_name", the object depended on from "dep_objtype",
// "dep_contname" and "dep_name". The catalog type code picks the candidate classes (0 table or
// view, 1 view, 2 trigger, 3 a table's computed column, 4, 9 and -1 domain, 5 procedure, 6 and 10
// index, 7 exception, 14 generator, 15 external function, 19 package body); the first class that
// has an object of the container name wins. A table or view row that names a column gives that
// column (the object itself when it has no column of that name).
//
// Only objects already loaded are found: the strategy runs no query of its own.
// Threads: the metadata model's (one thread at a time per database).

#include "MetaDependencies.h"

class TIbFbRefreshDependenciesStrategy : public TImmediateObjectSearchRefreshDependenciesStrategy {
  VG_CLASS(TIbFbRefreshDependenciesStrategy, TImmediateObjectSearchRefreshDependenciesStrategy)
 public:
  using TImmediateObjectSearchRefreshDependenciesStrategy::TImmediateObjectSearchRefreshDependenciesStrategy;
  TMetaObject* FindDependentObject(TEngQuery* query) override;
  TMetaObject* FindDependedOnObject(TEngQuery* query) override;

  // The classes that may hold an object of the catalog type code, in search order.
  static void GetCandidateClasses(std::vector<TVGObjectClass>& classes, int typeCode);
  // The object the row's columns name; null when no loaded object is.
  TMetaObject* FindObjectByRow(TEngQuery* query, const QString& typeColumn, const QString& containerColumn,
                               const QString& nameColumn);
};
