#pragma once
// The PostgreSQL-only object kinds of the metadata model that the framework has no slot for:
// roles and their memberships (PgRoles.h), composite, enum (PgEnumTypes.h) and range types,
// collations, extensions, foreign servers, user mappings, foreign tables (PgRemoteAccess.h),
// trigger columns (PgTriggers.h), row-level security
// policies, the parent-table entries of an inheriting table and the partitions of a partitioned
// table (PgInheritance.h). The catalog query manager (DBAPgSQLQueryManager) picks the query of a
// list refresh by these classes before it falls back to the framework kinds, and finds the
// container of a refresh by class membership, so the classes and their bases are a contract: a
// role is a user, a composite type and a foreign table hold columns, a policy is the framework's
// policy.
//
// Most classes carry only their identity so far; their catalog rows, scripts and properties grow
// on them with their object kinds (policies: PgPolicies.h; roles: PgRoles.h; foreign-data objects:
// PgRemoteAccess.h).
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "MetaPseudoLists.h"
#include "PgEnumTypes.h"
#include "PgInheritance.h"
#include "PgPolicies.h"
#include "PgRemoteAccess.h"
#include "PgRoles.h"
#include "PgTriggers.h"
#include "PgTypes.h"

#define VG_PG_CLASS(Name, Base) \
  class Name : public Base {    \
    VG_OBJECT(Name, Base)       \
   public:                      \
    using Base::Base;           \
  }

// The privilege kinds of PostgreSQL relations, as bits of a privilege set.
enum : int {
  pgpSelect = 1,
  pgpInsert = 2,
  pgpUpdate = 3,
  pgpDelete = 4,
  pgpRule = 19,
  pgpReferences = 20,
  pgpTrigger = 21,
  pgpTruncate = 47,
};

// Server level: the roles and the two sides of a role membership are in PgRoles.h.

// Database level: extensions; schema level: composite and range types, collations (PgTypes.h).

// Table level.
// The columns of a trigger's table: PgTriggers.h.
