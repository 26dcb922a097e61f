#pragma once
// The metadata classes of the InterBase/Firebird object kinds, named here so that the database,
// its schema, the catalog queries, the data types and the statement classifier can refer to them.
// Tables, columns and views (IbFbTables.h), indexes, keys and checks (IbFbConstraints.h), table
// triggers (DBAIbFbTrigger.h), database and DDL triggers (DBAIbFbSystemTrigger.h), packages and
// secondary files (DBAIbFbPackage.h), processes (DBAIbFbProcesses.h), procedures and external
// functions (IbFbRoutines.h) and domains, generators and exceptions (IbFbSchemaObjects.h) have their
// own units; each other kind is the framework's base of its kind until it grows its own data,
// catalog loading and scripts.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "DBAIbFbPackage.h"
#include "DBAIbFbProcesses.h"
#include "DBAIbFbSystemTrigger.h"
#include "DBAIbFbTrigger.h"
#include "IbFbConstraints.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbTables.h"

// Database- and server-level objects: roles, their members and grants (IbFbRoles.h), users
// (DBAIbFbSQLUser.h).
#include "IbFbRoles.h"
class TIbFbUser;
class TIbFbUsers;
