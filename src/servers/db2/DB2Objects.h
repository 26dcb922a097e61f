#pragma once
// The DB2 object classes of the metadata model, one per DB2 object kind, each derived from the
// framework base of its kind. The DB2 catalog query manager (DBADB2QueryManager.h) picks a catalog
// query by these classes and resolves the context of a list refresh into schema, table, routine
// and the like by class membership, so the classes and their bases are a contract: descendants
// count as their ancestors (an external function is a function, a nickname is a table, a
// materialized query table is a view).
//
// The classes carry what the catalog queries need of them: a routine's specific name
// (IDB2KeynameInterface, read from the row's "keyname"; the DB2 loader matches routine rows by it)
// and the target of an alias. The DB2-specific kinds name their display properties
// (DB2DisplayProperties.h); the others show as the framework's kinds. Their catalog rows, DDL and
// property behaviour grow on them with the DB2 object kinds.
//
// Threads: the metadata model's (one thread at a time).

#include "DB2DisplayProperties.h"
#include "DB2Fields.h"
#include "DB2Indexes.h"
#include "DB2Tables.h"
#include "DBACoreEngine.h"

#include <QString>

// Routines and parameters; the key-name interface.
#include "DB2Routines.h"

#define VG_DB2_CLASS(Name, Base) \
  class Name : public Base {     \
    VG_OBJECT(Name, Base)        \
   public:                       \
    using Base::Base;            \
  }

// A DB2 class shown with its own display properties.
#define VG_DB2_SHOWN_CLASS(Name, Base, Display)                                                            \
  class Name : public Base {                                                                               \
   public:                                                                                                 \
    struct TClassMethods : Base::TClassMethods {                                                           \
      TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override { return Display::ClassRef(); } \
    };                                                                                                     \
    VG_OBJECT(Name, Base)                                                                                  \
   public:                                                                                                 \
    using Base::Base;                                                                                      \
  }

// Schemas and schema objects
// Schemas, distinct types and packages.
#include "DB2Schemas.h"
// Tables, views and materialized query tables: DB2Tables.h.
// Nicknames, wrappers and federated servers.
#include "DB2Federation.h"
// Structured types with their attributes; their methods are routines (DB2Routines.h).
#include "DB2Types.h"
// Sequences and aliases.
#include "DB2Sequences.h"

// Table parts
// Indexes, foreign keys and triggers: DB2Indexes.h.
// The foreign keys of the loaded tables that reference the owning table: those naming it and
// those whose referenced table resolves to it. No catalog query runs.
class TDB2ForeignKeyReferences : public TMetaForeignKeyReferences {
  VG_OBJECT(TDB2ForeignKeyReferences, TMetaForeignKeyReferences)
 public:
  using TMetaForeignKeyReferences::TMetaForeignKeyReferences;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};
// A check constraint: its condition is the catalog's BODY, read on a detail load.
class TDB2Check : public TMetaCheck {
 public:
  struct TClassMethods : TMetaCheck::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2Check, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The constraint of a DB2 key, check or index: system-named when the server generated the owner's
// name; a primary-key index is dropped with ALTER TABLE ... DROP PRIMARY KEY.
class TDB2Constraint : public TCommonConstraint {
  VG_OBJECT(TDB2Constraint, TCommonConstraint)
 public:
  using TCommonConstraint::TCommonConstraint;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDropScript(bool cascade, QString& text) override;
};

// Routines: the SQL kinds have an SQL body, the external kinds name an implementation.

// Database-level objects
// Users, groups and the form of their grants.
#include "DB2Users.h"
// Tablespaces, their containers, and buffer pools.
#include "DB2Storage.h"
// Configuration parameters, event monitors and partition groups.
#include "DB2DatabaseObjects.h"
// Federation: DB2Federation.h.

#undef VG_DB2_CLASS
#undef VG_DB2_SHOWN_CLASS
