#pragma once
// The metadata classes of the InterBase/Firebird object kinds, named here so that the database,
// its schema, the catalog queries, the data types and the statement classifier can refer to them.
// Tables, columns and views (IbFbTables.h), indexes, keys and checks (IbFbConstraints.h), table
// triggers (DBAIbFbTrigger.h), procedures and external functions (IbFbRoutines.h) and domains,
// generators and exceptions (IbFbSchemaObjects.h) have their own units; each other kind is the
// framework's base of its kind until it grows its own data, catalog loading and scripts.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "DBAIbFbTrigger.h"
#include "IbFbConstraints.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbTables.h"

// Schema objects
VG_META_BASE(TIbFbPackage, TMetaObject);
VG_META_BASE(TIbFbPackages, TMetaObjectList);
VG_META_BASE(TIbFbPackageBody, TMetaObject);
VG_META_BASE(TIbFbPackageBodies, TMetaObjectList);

// Database- and server-level objects
VG_META_BASE(TIbFbRole, TMetaGroup);
VG_META_BASE(TIbFbRoleMember, TMetaObject);
VG_META_BASE(TIbFbUser, TMetaUser);
VG_META_BASE(TIbFbProcess, TMetaProcess);
VG_META_BASE(TIbFbDBFile, TMetaObject);
VG_META_BASE(TIbFbDBFiles, TMetaObjectList);
VG_META_BASE(TIbFbDatabaseTrigger, TMetaSystemTrigger);
VG_META_BASE(TIbFbDatabaseTriggers, TMetaSystemTriggers);
VG_META_BASE(TIbFbDDLTrigger, TMetaSystemTrigger);
VG_META_BASE(TIbFbDDLTriggers, TMetaSystemTriggers);
