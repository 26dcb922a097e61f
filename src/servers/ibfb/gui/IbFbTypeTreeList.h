#pragma once
// The Firebird/InterBase data-type tree: each kind of data type is offered only what it may take.
// External-function parameters add CSTRING to the built-in types; columns and domains' users may
// name domains, procedure parameters only from Firebird 2.1, other data types none. The server's
// version decides BIGINT and BOOLEAN as for every other list of the module.
//
// The module's factory (IbFbObjectPropertiesFactory.h) names it; RegisterIbFbFrames registers it.
//
// GUI thread only.

#include "cxTypeTreeList.h"

class TIbFbTypeTreeList : public TcxTypeTreeList {
  Q_OBJECT
 public:
  using TcxTypeTreeList::TcxTypeTreeList;

 protected:
  // The database's types for the tree's data-type class; the plain list on a foreign database.
  void GetBaseTypeNames(QStringList& names) override;
  // The domain list where the data-type class may name a domain; none otherwise.
  void GetUserTypeClasses(TVGClassList& classes) override;
};
