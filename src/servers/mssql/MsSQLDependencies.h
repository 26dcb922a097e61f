#pragma once
// The dependency lookup of the MS SQL module (TMsRefreshDependenciesStrategy): turns one row of the
// dependency queries into the two loaded objects it links. The dependent object is named by
// "ref_objtype", "ref_name", "ref_contname", "ref_contcontname" and "ref_contobjtype" (a child
// object, a trigger of a table say, names its container in the "ref_cont" columns); the object
// depended on by "dep_objtype", "dep_name", "dep_contname" and "dep_contcontname" (a column names
// its table or view in "dep_contname"). Object-type codes map to classes through
// ObjectTypeCodeToClass; a code whose class is not there names nothing.
//
// Also the continuation of long module texts on 2000 (LoadRemainingDefinitionText).
//
// Only objects already loaded are found: the strategy runs no query of its own.
//
// Threads: the metadata model's (one thread at a time per database).

#include "MetaDependencies.h"

#include <functional>

class TMsRefreshDependenciesStrategy : public TImmediateObjectSearchRefreshDependenciesStrategy {
  VG_CLASS(TMsRefreshDependenciesStrategy, TImmediateObjectSearchRefreshDependenciesStrategy)
 public:
  using TImmediateObjectSearchRefreshDependenciesStrategy::TImmediateObjectSearchRefreshDependenciesStrategy;
  TMetaObject* FindDependentObject(TEngQuery* query) override;
  TMetaObject* FindDependedOnObject(TEngQuery* query) override;
};

// When the row's "TextNotCompleted" is 1, the object's module text went on beyond the row's two
// text columns: the rest ("text" of each further syscomments row, in order) is read for the
// object's id and procedure number (the group of a numbered procedure, else 0) and handed row by
// row to the callback. Nothing for any other row. A failing read raises.
void LoadRemainingDefinitionText(TMetaObject* object, TEngQuery* row, int procedureNumber,
                                 const std::function<void(TEngQuery*)>& onRow);
