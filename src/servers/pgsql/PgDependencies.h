#pragma once
// The dependency lookup of the PostgreSQL module (TPgRefreshDependenciesStrategy): turns one row of
// the pg_depend queries (DBAPgSQLQueryManager) into the two loaded metadata objects it links, the
// dependent object and the object it depends on. A view's rewrite rule stands for its view, a
// column default for its table, and a sub-id on a relation for its column; the framework then
// records the relation and, for a column, the relation of its table as well.
//
// Only objects already loaded are found: the strategy runs no query of its own, and a row whose
// object is not loaded (a schema not refreshed yet) names nothing.
//
// Threads: the metadata model's (one thread at a time per database).

#include "MetaDependencies.h"

class TPgRefreshDependenciesStrategy : public TImmediateObjectSearchRefreshDependenciesStrategy {
  VG_CLASS(TPgRefreshDependenciesStrategy, TImmediateObjectSearchRefreshDependenciesStrategy)
 public:
  using TImmediateObjectSearchRefreshDependenciesStrategy::TImmediateObjectSearchRefreshDependenciesStrategy;
  // From "view_oid", "table_oid", else "ref_relname" with "ref_contoid"; "ref_oid" picks a column
  // of a relation. The "_RETURN" rule of a view names nothing (its view answers for it).
  TMetaObject* FindDependentObject(TEngQuery* query) override;
  // From "dep_relname" with "dep_contoid"; "dep_oid" picks a column of a relation.
  TMetaObject* FindDependedOnObject(TEngQuery* query) override;
};
