#pragma once
// The dependency lookup of the DB2 module (TDB2RefreshDependenciesStrategy): turns one row of the
// DB2 dependency queries (DBADB2QueryManager: SYSCAT.TABDEP, ROUTINEDEP, INDEXDEP, PACKAGEDEP,
// TRIGDEP) into the two loaded objects it links: the dependent object from "ref_objtype",
// "ref_name" and "ref_contname", the object it depends on from "dep_objtype", "dep_name" and
// "dep_contname". The first letter of the type picks the class: A alias, B trigger, F routine, I
// index, K package, Q sequence, S materialized query table, T table, V view. A routine is named by
// its specific name, which the catalog gives in place of its name.
//
// Only objects already loaded are found: the strategy runs no query of its own, and a row whose
// object is not loaded, or of another type, names nothing.
//
// Threads: the metadata model's (one thread at a time per database).

#include "MetaDependencies.h"

class TDB2RefreshDependenciesStrategy : public TImmediateObjectSearchRefreshDependenciesStrategy {
  VG_CLASS(TDB2RefreshDependenciesStrategy, TImmediateObjectSearchRefreshDependenciesStrategy)
 public:
  using TImmediateObjectSearchRefreshDependenciesStrategy::TImmediateObjectSearchRefreshDependenciesStrategy;
  TMetaObject* FindDependentObject(TEngQuery* query) override;
  TMetaObject* FindDependedOnObject(TEngQuery* query) override;

  // The loaded object of the type letter, schema and name (for F, the specific name); null when
  // there is none.
  TMetaObject* FindByType(const QString& type, const QString& schemaName, const QString& name);
};
